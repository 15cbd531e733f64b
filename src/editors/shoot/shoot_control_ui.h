#pragma once
// CShootControlUI: the shooting-pattern editor. Four guns of thirty bullets, each gun a file of
// the mouse's profile folder (mouse::ShootFiles, the same operations rerovctl uses): the
// chosen gun's bullets as a list and as the path they draw, the selected bullet's horizontal
// and vertical move and delay in edits. Every edit is kept to what the mouse takes, as the
// model keeps it. The page that hosts it routes its buttons (save, reset, import, export,
// send) and reports what the file operations say. UI thread only.

#include <QString>

#include "controls/option_ui.h"
#include "devices/mouse/shoot_files.h"
#include "editors/shoot/recoil_plot.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace rerov::editors {

inline constexpr const char* kShootControlLayout = "XML\\CustomControlXML\\ShootControl.xml";

class CShootControlUI : public ui::CHorizontalLayoutUI {
    Q_OBJECT
  public:
    explicit CShootControlUI(QWidget* parent = nullptr);
    ~CShootControlUI() override;
    QString GetClass() const override { return QStringLiteral("ShootKeySetControlUI"); }

    /// Builds the layout and finds its controls; false with *error when one is missing.
    bool Build(QString* error = nullptr);

    /// The gun files to edit. They are read when the editor is first shown (at once when it
    /// is shown now): every page is built at start-up, and most starts never open this tab.
    /// Then the missing or broken ones are set up from their factory copies (a failure is
    /// logged; the guns that could be read are shown all the same) and gun 0 and bullet 0
    /// are selected.
    void SetFiles(mouse::ShootFiles files);

    /// Selects gun `gun` (kept within 0..3) and shows its bullets.
    void SelectGun(int gun);
    int Gun() const { return gun_; }
    /// Selects bullet `bullet` (kept within 0..29) and shows it.
    void SelectBullet(int bullet);
    int Bullet() const { return bullet_; }
    void PreviousBullet() { SelectBullet(bullet_ - 1); }
    void NextBullet() { SelectBullet(bullet_ + 1); }

    /// Reads the gun's file again and shows its bullets and the selected one. The outcome
    /// of the read (not Ok: the gun shows what could be read, or zeros).
    mouse::ShootFileOutcome ShowGun();
    /// The selected bullet as the edits and checks hold it (text that is not a number is
    /// 0; values kept to what the mouse takes).
    shoot::Bullet EditedBullet() const;
    /// The bullets of the gun as last read or saved.
    const ShootPattern& Pattern() const { return pattern_; }

    /// Writes the edited bullet into the gun's file and shows what was stored.
    mouse::ShootFileOutcome SaveBullet();
    /// The gun's factory pattern over its file, then shown.
    mouse::ShootFileOutcome ResetGun();
    /// `path` over the gun's file when it is a shooting pattern, then shown.
    mouse::ShootFileOutcome ImportGun(const QString& path);
    /// The gun's file copied to `path`.
    mouse::ShootFileOutcome ExportGun(const QString& path) const;

    /// The direction checks' texts follow their state (the file is not written).
    void UpdateCheckTexts();

    ShootRecoilPlot* Plot() const { return plot_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void LoadFiles();
    void ShowBullet();
    void ShowList();

    mouse::ShootFiles files_{{}, {}};
    bool filesLoaded_ = true;  // nothing to read before SetFiles
    ShootPattern pattern_{};
    int gun_ = 0;
    int bullet_ = -1;
    std::array<QRadioButton*, shoot::kGunCount> gunOptions_{};
    QListWidget* bullets_ = nullptr;
    QLabel* index_ = nullptr;
    QLineEdit* x_ = nullptr;
    QLineEdit* y_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QCheckBox* left_ = nullptr;
    QCheckBox* up_ = nullptr;
    ShootRecoilPlot* plot_ = nullptr;
};

}  // namespace rerov::editors
