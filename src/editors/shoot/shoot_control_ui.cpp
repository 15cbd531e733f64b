/*
 * Runs the mouse gun-recoil editor: it builds its layout, binds the gun options, the bullet list
 * and the edits by name, and places a ShootRecoilPlot in a placeholder. Gun files are read lazily:
 * SetFiles stores them, and LoadFiles prepares them when the widget is shown or is already
 * visible. The current gun's bullets are cached in pattern_. Save, reset and import each reload
 * that cache through ShowGun, so the list, edits and plot show what the file holds.
 */
#include "editors/shoot/shoot_control_ui.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>
#include <QtGlobal>
#include <algorithm>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/layout_builder.h"
#include "controls/notify_bridge.h"
#include "model/decimal_text.h"
#include "profiles/json_file_io.h"

namespace rerov::editors {
namespace {

constexpr int kRowHeight = 26;

QString DirectionText(bool less, bool horizontal) {
    if (horizontal)
        return ui::Tr(less ? QStringLiteral("shoot_dir_left") : QStringLiteral("shoot_dir_right"));
    return ui::Tr(less ? QStringLiteral("shoot_dir_up") : QStringLiteral("shoot_dir_down"));
}

// The arguments fill the language text's placeholders in order: 1-based number, x, its direction,
// y, its direction, delay.
QString RowText(int index, const shoot::Bullet& bullet) {
    return ui::Tr(QStringLiteral("shoot_bullet_row"))
        .arg(index + 1)
        .arg(bullet.x)
        .arg(DirectionText(bullet.left, true))
        .arg(bullet.y)
        .arg(DirectionText(bullet.up, false))
        .arg(bullet.delay);
}

}  // namespace

CShootControlUI::CShootControlUI(QWidget* parent) : ui::CHorizontalLayoutUI(parent) {
    setObjectName(QStringLiteral("ShootControlItem_host"));
}

CShootControlUI::~CShootControlUI() = default;

bool CShootControlUI::Build(QString* error) {
    ui::LayoutBuilder builder;
    QWidget* root = builder.Create(QString::fromLatin1(kShootControlLayout), nullptr, this);
    if (root == nullptr) {
        if (error != nullptr) *error = builder.ErrorString();
        return false;
    }
    Add(root);
    ui::SubControlBinder find(this);
    for (int gun = 0; gun < shoot::kGunCount; ++gun)
        find(&gunOptions_[static_cast<size_t>(gun)], QStringLiteral("shoot_gun_op_%1").arg(gun));
    find(&bullets_, "bullet_list");
    find(&index_, "bullet_select_index");
    find(&x_, "bullet_x_eidt");
    find(&y_, "bullet_y_eidt");
    find(&delay_, "bullet_delay_eidt");
    find(&left_, "bullet_x_check");
    find(&up_, "bullet_y_check");
    QWidget* place = nullptr;
    find(&place, "shoot_plot_place");
    // Past this check every bound control, including place, is used without null checks.
    if (!find.Complete(error)) return false;
    if (place->layout() == nullptr) {
        if (error != nullptr) *error = QStringLiteral("shoot_plot_place has no layout");
        return false;
    }
    plot_ = new ShootRecoilPlot(place);
    place->layout()->addWidget(plot_);
    // The validators limit typing to 0..kMaxDistance and 0..kMaxDelay. The edits can still hold
    // intermediate text, so EditedBullet clamps again.
    x_->setValidator(new QIntValidator(0, shoot::kMaxDistance, x_));
    y_->setValidator(new QIntValidator(0, shoot::kMaxDistance, y_));
    delay_->setValidator(new QIntValidator(0, shoot::kMaxDelay, delay_));
    {
        ui::NotifySilence silence(bullets_);
        // The list gets kBulletCount fixed-height rows once; ShowList later only rewrites their
        // texts.
        for (int b = 0; b < shoot::kBulletCount; ++b) {
            auto* item = new QListWidgetItem(bullets_);
            item->setSizeHint(QSize(0, kRowHeight));
        }
    }
    ShowList();
    UpdateCheckTexts();
    return true;
}

void CShootControlUI::SetFiles(mouse::ShootFiles files) {
    files_ = std::move(files);
    filesLoaded_ = false;
    // While hidden, loading waits for showEvent, since filesLoaded_ is now false.
    if (isVisible()) LoadFiles();
}

void CShootControlUI::showEvent(QShowEvent* event) {
    if (!filesLoaded_) LoadFiles();
    ui::CHorizontalLayoutUI::showEvent(event);
}

void CShootControlUI::LoadFiles() {
    // Set before Prepare, so a failed prepare is not retried on the next show; the warning is its
    // only report.
    filesLoaded_ = true;
    const mouse::ShootFileOutcome prepared = files_.Prepare();
    if (!prepared.Ok()) qWarning("gun files: %s", prepared.detail.c_str());
    // With bullet_ at -1, the ShowGun inside SelectGun skips ShowBullet until SelectBullet(0) sets
    // a bullet.
    gun_ = -1;
    bullet_ = -1;
    SelectGun(0);
    SelectBullet(0);
}

void CShootControlUI::SelectGun(int gun) {
    gun_ = shoot::ClampGun(gun);
    for (int g = 0; g < shoot::kGunCount; ++g) {
        QRadioButton* option = gunOptions_[static_cast<size_t>(g)];
        // Only options whose state differs are changed, and silently, so selecting a gun emits no
        // toggle signals.
        if (option->isChecked() != (g == gun_)) ui::SetCheckedSilently(option, g == gun_);
    }
    (void)ShowGun();
}

void CShootControlUI::SelectBullet(int bullet) {
    bullet_ = shoot::ClampBullet(bullet);
    {
        ui::NotifySilence silence(bullets_);
        // ClampBullet keeps the row inside the list's range.
        bullets_->setCurrentRow(bullet_);
    }
    index_->setText(QString::number(bullet_ + 1));
    ShowBullet();
    plot_->SetPattern(pattern_, bullet_);
}

mouse::ShootFileOutcome CShootControlUI::ShowGun() {
    const mouse::ShootDocument loaded = files_.Load(gun_);
    for (int b = 0; b < shoot::kBulletCount; ++b)
        pattern_[static_cast<size_t>(b)] = shoot::ReadBullet(loaded.document, b);
    ShowList();
    if (bullet_ >= 0) ShowBullet();
    plot_->SetPattern(pattern_, bullet_);
    return loaded.outcome;
}

void CShootControlUI::ShowList() {
    for (int b = 0; b < shoot::kBulletCount && b < bullets_->count(); ++b)
        bullets_->item(b)->setText(RowText(b, pattern_[static_cast<size_t>(b)]));
}

void CShootControlUI::ShowBullet() {
    // Clamping keeps the index valid even while bullet_ is -1.
    const shoot::Bullet& bullet = pattern_[static_cast<size_t>(shoot::ClampBullet(bullet_))];
    x_->setText(QString::number(bullet.x));
    y_->setText(QString::number(bullet.y));
    delay_->setText(QString::number(bullet.delay));
    ui::SetCheckedSilently(left_, bullet.left);
    ui::SetCheckedSilently(up_, bullet.up);
    UpdateCheckTexts();
}

void CShootControlUI::UpdateCheckTexts() {
    left_->setText(ui::Tr(left_->isChecked() ? QStringLiteral("mouse_move_to_left_text")
                                             : QStringLiteral("mouse_move_to_right_text")));
    up_->setText(ui::Tr(up_->isChecked() ? QStringLiteral("mouse_move_to_up_text")
                                         : QStringLiteral("mouse_move_to_down_text")));
}

shoot::Bullet CShootControlUI::EditedBullet() const {
    shoot::Bullet bullet;
    // The parsed text is clamped to the ranges the validators allow, e.g. a value above
    // kMaxDistance is saved as kMaxDistance.
    bullet.x = std::clamp(LeadingDecimal(x_->text().toStdString()), 0, shoot::kMaxDistance);
    bullet.left = left_->isChecked();
    bullet.y = std::clamp(LeadingDecimal(y_->text().toStdString()), 0, shoot::kMaxDistance);
    bullet.up = up_->isChecked();
    bullet.delay = std::clamp(LeadingDecimal(delay_->text().toStdString()), 0, shoot::kMaxDelay);
    return bullet;
}

mouse::ShootFileOutcome CShootControlUI::SaveBullet() {
    const int bullet = shoot::ClampBullet(bullet_);
    const mouse::ShootFileOutcome saved = files_.SaveBullet(gun_, bullet, EditedBullet());
    // What the file holds now, saved or not: a refused save shows the bullet as it stayed.
    (void)ShowGun();
    return saved;
}

mouse::ShootFileOutcome CShootControlUI::ResetGun() {
    const mouse::ShootFileOutcome reset = files_.Reset(gun_);
    (void)ShowGun();
    return reset;
}

mouse::ShootFileOutcome CShootControlUI::ImportGun(const QString& path) {
    const mouse::ShootFileOutcome imported = files_.Import(gun_, PathFromUtf8(path.toStdString()));
    (void)ShowGun();
    return imported;
}

mouse::ShootFileOutcome CShootControlUI::ExportGun(const QString& path) const {
    // Exporting leaves the shown gun unchanged, so no ShowGun follows.
    return files_.Export(gun_, PathFromUtf8(path.toStdString()));
}

}  // namespace rerov::editors
