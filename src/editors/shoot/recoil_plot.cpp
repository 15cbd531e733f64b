/*
 * Draws a recoil pattern as a line through accumulated bullet offsets inside a rounded dark frame.
 * Path turns each bullet's distances and direction flags into running positions. SetPattern stores
 * them with the marked index and schedules a repaint. paintEvent scales the points uniformly to
 * fit, then draws cross hairs, the line and one dot per bullet.
 */
#include "editors/shoot/recoil_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace rerov::editors {
namespace {

// The editors' dark theme (skin/style.qss).
const QColor kBackground(0x14, 0x17, 0x1D);
const QColor kGrid(0x26, 0x2B, 0x35);
const QColor kPath(0x19, 0xC3, 0xFF);
const QColor kMarked(0xFF, 0xFF, 0xFF);
constexpr int kMargin = 12;

}  // namespace

ShootRecoilPlot::ShootRecoilPlot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shoot_recoil_plot"));
    setMinimumSize(120, 90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Path yields at least the start point, so points_ is never empty and paintEvent may call
    // front().
    points_ = Path(ShootPattern{});
}

std::vector<QPoint> ShootRecoilPlot::Path(const ShootPattern& pattern) {
    std::vector<QPoint> points;
    points.reserve(pattern.size() + 1);
    QPoint at(0, 0);
    points.push_back(at);
    for (const shoot::Bullet& bullet : pattern) {
        // left and up flip the signs: e.g. bullets (3 right, 4 up) then (2 left, 1 down) give
        // (0,0), (3,-4), (1,-3).
        at += QPoint(bullet.left ? -bullet.x : bullet.x, bullet.up ? -bullet.y : bullet.y);
        points.push_back(at);
    }
    return points;
}

void ShootRecoilPlot::SetPattern(const ShootPattern& pattern, int selected) {
    points_ = Path(pattern);
    selected_ = selected;
    update();
}

void ShootRecoilPlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(kGrid);
    painter.setBrush(kBackground);
    painter.drawRoundedRect(frame, 6, 6);

    // The path keeps its proportions and fits the frame; a straight or empty path is
    // centred rather than stretched.
    int left = 0, right = 0, top = 0, bottom = 0;
    // The bounds start at zero, so the start point always lies inside them.
    for (const QPoint& p : points_) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    const QRectF room = frame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // When the widget is too small for the margins, only the frame is drawn.
    if (room.width() <= 0 || room.height() <= 0) return;
    // A span of at least 1 keeps the division finite: e.g. a 200-by-100 room with spans 40 and 10
    // gives scale min(5, 10) = 5.
    const double spanX = std::max(1, right - left);
    const double spanY = std::max(1, bottom - top);
    const double scale = std::min(room.width() / spanX, room.height() / spanY);
    // This puts the midpoint of the bounds on the room's centre.
    const QPointF offset(room.center().x() - (left + right) / 2.0 * scale,
                         room.center().y() - (top + bottom) / 2.0 * scale);
    const auto place = [&](const QPoint& p) { return offset + QPointF(p) * scale; };

    // Cross hairs through the starting point.
    const QPointF origin = place(points_.front());
    painter.setPen(QPen(kGrid, 1, Qt::DashLine));
    painter.drawLine(QPointF(room.left(), origin.y()), QPointF(room.right(), origin.y()));
    painter.drawLine(QPointF(origin.x(), room.top()), QPointF(origin.x(), room.bottom()));

    QPainterPath path(origin);
    for (size_t i = 1; i < points_.size(); ++i) path.lineTo(place(points_[i]));
    painter.setPen(QPen(kPath, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    for (size_t i = 1; i < points_.size(); ++i) {
        // points_[i] is the position after bullet i - 1, so selected_ is compared with i - 1; -1
        // matches no dot.
        const bool marked = static_cast<int>(i) - 1 == selected_;
        painter.setBrush(marked ? kMarked : kPath);
        painter.drawEllipse(place(points_[i]), marked ? 4.5 : 2.5, marked ? 4.5 : 2.5);
    }
}

}  // namespace rerov::editors
