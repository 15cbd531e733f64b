/*
 * Builds the shooting-pattern editor into a page's place and routes the page's notifications to
 * it: gun tabs, the bullet list and arrows, bullet edits saved when focus leaves them, and the
 * save, send, reset, import and export buttons. The page owns the ShootEditing object and holds it
 * in a property, so Of can find it later. File operations return an outcome that Report turns into
 * a notice through the page's host, or into a log line when there is no host. After a gun's file
 * is replaced, the device announces its settings again and the key editor reloads its choice
 * lists.
 */
#include "pages/shoot_editing.h"

#include <QFileDialog>
#include <QLayout>
#include <QPointer>
#include <QVariant>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "devices/mouse/mouse_device.h"
#include "editors/shoot/shoot_control_ui.h"
#include "pages/device_page.h"
#include "pages/key_editing.h"
#include "profiles/profile_folders.h"

namespace rerov {

namespace {

constexpr const char* kEditorPlace = "shoot_editor_place";
constexpr const char* kEditingProperty = "rerov_shoot_editing";
constexpr const char* kShootFileFilter = "Shoot Files(*.shoot)";
// Gun tab names end in the gun number after this prefix: shoot_gun_op_3 selects gun 3.
constexpr const char* kGunPrefix = "shoot_gun_op_";

}  // namespace

ShootEditing::ShootEditing(CDevicePageUI& page, editors::CShootControlUI* editor)
    : QObject(&page), page_(page), editor_(editor) {
    // Of reads this property back with qobject_cast, so a page without it, or with another object
    // under the name, gives null.
    page_.setProperty(kEditingProperty, QVariant::fromValue<QObject*>(this));
}

ShootEditing* ShootEditing::Attach(CDevicePageUI& page) {
    auto* place = ui::FindSubControl<QWidget>(&page, QString::fromLatin1(kEditorPlace));
    // Without a place, or without a layout on it, there is nothing to add the editor to, and the
    // page gets no shooting editor.
    if (place == nullptr || place->layout() == nullptr) return nullptr;
    auto* editor = new editors::CShootControlUI(place);
    QString error;
    // A failed build deletes the editor, and no ShootEditing is made, so Of stays null for this
    // page.
    if (!editor->Build(&error)) {
        qCWarning(lcDevicePage) << "shooting-pattern editor not built:" << error;
        delete editor;
        return nullptr;
    }
    place->layout()->addWidget(editor);
    auto* editing = new ShootEditing(page, editor);
    // The folder the device's download reads (rerovctl's ShootFiles::ForMouse is the same).
    // The gun files are read when the editor is first shown (the Recoil tab).
    editor->SetFiles(mouse::ShootFiles(page.Device().ProfileFolder(), DefaultDataFolder()));
    editing->SetUpRoutes();
    return editing;
}

ShootEditing* ShootEditing::Of(CDevicePageUI& page) {
    return qobject_cast<ShootEditing*>(page.property(kEditingProperty).value<QObject*>());
}

bool ShootEditing::Report(const mouse::ShootFileOutcome& outcome) const {
    if (outcome.Ok()) return true;
    // NotAPattern gets the refusal text; every other failure gets the general file-failure text.
    const QString key = outcome.result == mouse::ShootFileResult::NotAPattern
                            ? QStringLiteral("shoot_import_refused")
                            : QStringLiteral("shoot_file_failed");
    // The outcome's detail fills the text's first placeholder.
    const QString text = ui::Tr(key).arg(QString::fromStdString(outcome.detail));
    if (PageHost* host = page_.Host()) {
        host->NoticeText(text);
    } else {
        qCWarning(lcDevicePage) << "no window to show" << text;
    }
    return false;
}

bool ShootEditing::HasUnsavedEdit() const {
    // A negative bullet index means no bullet is selected, and then there is nothing unsaved.
    const int bullet = editor_->Bullet();
    return bullet >= 0 &&
           editor_->EditedBullet() != editor_->Pattern()[static_cast<size_t>(bullet)];
}

void ShootEditing::Save() { (void)Report(editor_->SaveBullet()); }

void ShootEditing::Send(QWidget* control) {
    auto* mouse = dynamic_cast<CZidiraMouseDevice*>(&page_.Device());
    // Only a mouse device takes shooting data; on other devices the button does nothing.
    if (mouse == nullptr) return;
    // An edit whose box still has the focus has not been saved: what is on screen is sent.
    if (HasUnsavedEdit() && !Report(editor_->SaveBullet())) return;
    // The control stays busy until the commit's report.
    page_.Commit(control, "shoot data", [mouse] { return mouse->CommitShootData(); });
}

void ShootEditing::Reset() {
    // The page guards the answer: it comes only while the page is still shown.
    page_.Ask("shoot_reset_question", [this] {
        (void)Report(editor_->ResetGun());
        PatternsChanged();
    });
}

void ShootEditing::Import(const QString& path) {
    // An empty path is a cancelled dialog.
    if (path.isEmpty()) return;
    (void)Report(editor_->ImportGun(path));
    // Runs whatever the import's outcome.
    PatternsChanged();
}

void ShootEditing::PatternsChanged() {
    // A gun's file was replaced: its name, and whether it holds a pattern, may have changed
    // for the key editor's list and the labels of the buttons bound to it.
    page_.Device().AnnounceSettings();
    if (KeyEditing* keys = KeyEditing::Of(page_)) keys->ReloadChoiceLists();
}

void ShootEditing::Export(const QString& path) {
    // An export leaves the gun files unchanged, so no lists are reloaded.
    if (path.isEmpty()) return;
    (void)Report(editor_->ExportGun(path));
}

void ShootEditing::SetUpRoutes() {
    ui::NotifyPump& pump = page_.Pump();
    using ui::Notification;
    // Wraps an action that does not need the notification.
    const auto click = [&pump](const char* name, std::function<void()> action) {
        pump.On(ui::notify_type::kClick, QString::fromLatin1(name),
                [action](const Notification&) { action(); });
    };
    pump.OnPrefix(
        ui::notify_type::kSelectChanged, QString::fromLatin1(kGunPrefix),
        [this](const Notification& msg) {
            // A wParam of 0 comes from the tab being deselected; only the newly selected tab acts.
            if (msg.wParam == 0) return;
            bool ok = false;
            // A suffix that is not a decimal number leaves ok false, and no gun is selected.
            const int gun =
                msg.SenderName().mid(static_cast<int>(qstrlen(kGunPrefix))).toInt(&ok, 10);
            if (ok) editor_->SelectGun(gun);
        });
    pump.On(ui::notify_type::kItemSelect, QStringLiteral("bullet_list"),
            [this](const Notification& msg) {
                // A negative item index means no item, and it is ignored.
                if (msg.wParam >= 0) editor_->SelectBullet(static_cast<int>(msg.wParam));
            });
    click("bullet_selected_prev", [this] { editor_->PreviousBullet(); });
    click("bullet_selected_next", [this] { editor_->NextBullet(); });
    // Focus leaves an edit often (another window, a click elsewhere): the file is written
    // only when the bullet on screen differs from the one stored.
    for (const char* edit : {"bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt"}) {
        pump.On(ui::notify_type::kKillFocus, QString::fromLatin1(edit),
                [this](const Notification&) {
                    // Saving only when the shown bullet differs avoids a file write on every focus
                    // change.
                    if (HasUnsavedEdit()) Save();
                });
    }
    for (const char* check : {"bullet_x_check", "bullet_y_check"}) {
        pump.On(ui::notify_type::kSelectChanged, QString::fromLatin1(check),
                [this](const Notification&) { editor_->UpdateCheckTexts(); });
    }
    click("shootdate_save_btn", [this] { Save(); });
    pump.On(ui::notify_type::kClick, QStringLiteral("shootdate_send_btn"),
            [this](const Notification& msg) { Send(msg.sender); });
    click("shootdate_reset_btn", [this] { Reset(); });
    click("shootdate_import_btn", [this] {
        // The file dialog runs a modal loop, and the page may be destroyed or hidden before it
        // returns; the QPointer shows that.
        QPointer<CDevicePageUI> page(&page_);
        const QString path =
            QFileDialog::getOpenFileName(page_.window(), ui::Tr(QStringLiteral("shoot_import")),
                                         QString(), QString::fromLatin1(kShootFileFilter));
        if (page.isNull() || !page->IsShownInWindow()) return;
        Import(path);
    });
    click("shootdate_export_btn", [this] {
        QPointer<CDevicePageUI> page(&page_);
        const QString path = QFileDialog::getSaveFileName(
            page_.window(), ui::Tr(QStringLiteral("shoot_export")),
            QString::fromStdString(shoot::ShootFileName(editor_->Gun())),
            QString::fromLatin1(kShootFileFilter));
        if (page.isNull() || !page->IsShownInWindow()) return;
        Export(path);
    });
}

}  // namespace rerov
