#pragma once
// ShootRecoilPlot: the path one gun's bullets move the pointer along, drawn small beside the
// bullet list so the pattern can be seen at a glance; the selected bullet is marked.

#include <QPoint>
#include <QWidget>
#include <array>
#include <vector>

#include "model/shoot/shoot_pattern.h"

namespace rerov::editors {

using ShootPattern = std::array<shoot::Bullet, shoot::kBulletCount>;

class ShootRecoilPlot : public QWidget {
    Q_OBJECT
  public:
    explicit ShootRecoilPlot(QWidget* parent = nullptr);

    /// The pointer's position after each bullet, starting from (0, 0) before the first; x
    /// grows to the right and y downwards, as on the screen.
    static std::vector<QPoint> Path(const ShootPattern& pattern);

    /// UI thread: the pattern shown and the bullet marked (-1: none); repaints.
    void SetPattern(const ShootPattern& pattern, int selected);
    const std::vector<QPoint>& Points() const { return points_; }
    int Selected() const { return selected_; }

    QSize sizeHint() const override { return {220, 160}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<QPoint> points_;
    int selected_ = -1;
};

}  // namespace rerov::editors
