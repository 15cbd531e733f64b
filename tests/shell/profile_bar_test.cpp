// The profile bar of the keyboard page in the main window: its commands with their
// confirmations and messages, the files on disk after each, the coalesced switch of timer
// 1055, the feature tabs, a profile removed behind the program's back and the key editor
// after a switch or a reset.

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <fstream>
#include <map>
#include <string_view>

#include "controls/control_lookup.h"
#include "controls/control_timers.h"
#include "controls/language_texts.h"
#include "controls/option_ui.h"
#include "editors/widgets/key_set_control.h"
#include "editors/widgets/macro_control.h"
#include "model/macro/macro_library.h"
#include "pages/key_editing.h"
#include "pages/macro_editing.h"
#include "pages/profile_bar_routes.h"
#include "pages/profile_folder_follower.h"
#include "tests/shell/page_editors_fixture.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

namespace fs = std::filesystem;

class ProfileBar : public test::PageEditorsTest {
  protected:
    void SetUp() override {
        test::PageEditorsTest::SetUp();
        if (HasFatalFailure()) return;
        Click("profile_fun_spread_btn");  // unfold the commands
        ASSERT_TRUE(bar->IsMenuVisible());
    }

    // The control `name` of the keyboard page (every page has a bar with the same names).
    QWidget* Find(const char* name) const {
        return ui::FindSubControlByName(page, QLatin1String(name));
    }

    void Click(const char* name) {
        QWidget* control = Find(name);
        ASSERT_NE(control, nullptr) << name;
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        FinishCommits();
    }

    // Clicks `name` and answers the message box it opens with `button`; the box's text is
    // returned.
    QString ClickAndAnswer(const char* name, const char* button) {
        QString text;
        bool answered = false;
        test::AnswerNextModal(QLatin1String(button), &text, &answered);
        Click(name);
        // The box opens and the click returns; the answer, and what it starts, come later.
        EXPECT_TRUE(test::WaitFor([&] { return answered; })) << name << ": no message box";
        FinishCommits();
        return text;
    }

    // Every file of the profile folder with its content.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    QStringList ComboItems() const {
        auto* combo = qobject_cast<QComboBox*>(Find("device_profile_combo"));
        QStringList items;
        for (int i = 0; combo != nullptr && i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

    int ProfileFileCount() const {
        int count = 0;
        for (const auto& [name, content] : Files()) {
            if (name.size() > 5 && name.substr(name.size() - 5) == ".Json") ++count;
        }
        return count;
    }

    static QString Tr(const char* key) { return rerov::test::KnownText(QLatin1String(key)); }
};

TEST_F(ProfileBar, CommandsAskFirstAndTheFilesFollow) {
    EXPECT_EQ(ComboItems(), QStringList{"Profile1"});
    EXPECT_EQ(ProfileFileCount(), 1);

    EXPECT_EQ(ClickAndAnswer("device_add_btn", "confirm_btn"), Tr("message_text_27"));
    EXPECT_EQ(ComboItems(), (QStringList{"Profile1", "profile2"}));
    EXPECT_EQ(ProfileFileCount(), 2);

    EXPECT_EQ(ClickAndAnswer("device_copy_btn", "confirm_btn"), Tr("message_text_26"));
    EXPECT_EQ(ComboItems(), (QStringList{"Profile1", "profile2", "Profile1 copy"}));
    EXPECT_EQ(ProfileFileCount(), 3);

    // Rename the shown profile with the edit and the save button.
    auto* edit = qobject_cast<QLineEdit*>(Find("device_profile_name_edit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("Shooter"));
    Click("device_profile_edit_save_btn");
    EXPECT_EQ(ComboItems().constFirst(), "Shooter");
    const Json::Value renamed = JsonFileIO::ReadJsonFile(bar->CurrentProfilePath());
    EXPECT_EQ(renamed["profilename"].asString(), "Shooter");

    // Refused names: a message, nothing on disk changes.
    const auto before = Files();
    edit->setText(QStringLiteral("   "));
    EXPECT_EQ(ClickAndAnswer("device_profile_edit_save_btn", "confirm_btn"), Tr("message_text_25"));
    edit->setText(QStringLiteral("PROFILE2"));
    EXPECT_EQ(ClickAndAnswer("device_profile_edit_save_btn", "confirm_btn"), Tr("message_text_5"));
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(edit->text(), "PROFILE2") << "the refused name stays to be corrected";

    // A declined delete changes nothing; a confirmed one removes the profile and its file.
    EXPECT_EQ(ClickAndAnswer("device_sub_btn", "cancel_btn"), Tr("message_text_29"));
    EXPECT_EQ(Files(), before);
    const fs::path shown = bar->CurrentProfilePath();
    ClickAndAnswer("device_sub_btn", "confirm_btn");
    EXPECT_FALSE(fs::exists(shown));
    EXPECT_EQ(ComboItems(), (QStringList{"profile2", "Profile1 copy"}));
    EXPECT_EQ(page->Editors()->ProfilePath(), bar->CurrentProfilePath())
        << "the page shows the profile selected after the delete";
}

TEST_F(ProfileBar, DeclinedConfirmationsChangeNothing) {
    const auto before = Files();
    for (const char* command : {"device_add_btn", "device_copy_btn", "device_reset_btn"}) {
        ClickAndAnswer(command, "cancel_btn");
        ClickAndAnswer(command, "closebtn");
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(ComboItems(), QStringList{"Profile1"});
}

TEST_F(ProfileBar, SelectionsBecomeOneSwitchAfterTheLast) {
    bar->AddProfile();
    bar->AddProfile();
    ASSERT_EQ(ComboItems().size(), 3);
    auto* combo = qobject_cast<QComboBox*>(Find("device_profile_combo"));
    const fs::path first = bar->CurrentProfilePath();
    ASSERT_EQ(page->Editors()->ProfilePath(), first);

    combo->setCurrentIndex(1);
    combo->setCurrentIndex(2);
    combo->setCurrentIndex(1);
    // The page's routes of the bar own the timer of the switch, armed with the coalescing
    // period.
    ProfileBarRoutes* routes = ProfileBarRoutes::Of(*page);
    ASSERT_NE(routes, nullptr);
    ASSERT_TRUE(ui::IsControlTimerArmed(routes, kTimerProfileSwitch));
    EXPECT_EQ(ui::ControlTimerPeriod(routes, kTimerProfileSwitch), 400);
    EXPECT_EQ(page->Editors()->ProfilePath(), first) << "nothing switched before the timer";
    EXPECT_EQ(bar->Store()->Selected(), 0);

    ASSERT_SOON(!ui::IsControlTimerArmed(routes, kTimerProfileSwitch));
    EXPECT_EQ(bar->Store()->Selected(), 1) << "the last selection";
    EXPECT_EQ(page->Editors()->ProfilePath(), bar->GetProfileFilePath(1));
    const Json::Value list = JsonFileIO::ReadJsonFile(Folder() / "ProfileList.ini");
    EXPECT_EQ(list["profileselect"].asInt(), 1);
}

TEST_F(ProfileBar, AFileThatIsNoProfileIsRefusedWithAMessage) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString notProfile = outside.filePath("notes.json");
    {
        QFile file(notProfile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write("[1, 2, 3]\n"), 0);
    }
    const auto before = Files();
    QString message;
    bool dialogSeen = false;
    test::OnNextModal(nullptr, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        EXPECT_TRUE(dialog->nameFilters().contains("Profile Files(*.json)"));
        test::OnNextModal(dialog, [&](QWidget*) {
            test::AnswerNextModal(QStringLiteral("confirm_btn"), &message, nullptr);
        });
        dialog->selectFile(notProfile);
        static_cast<QDialog*>(dialog)->accept();
    });
    Click("device_import_btn");
    EXPECT_TRUE(dialogSeen);
    EXPECT_SOON(!message.isEmpty());
    EXPECT_EQ(message, Tr("profile_msg_import_invalid"));
    EXPECT_NE(message, "profile_msg_import_invalid") << "the message has a text";
    EXPECT_EQ(Files(), before);

    // A cancelled dialog does nothing at all.
    test::OnNextModal(nullptr, [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    Click("device_import_btn");
    EXPECT_EQ(Files(), before);
}

TEST_F(ProfileBar, ImportAndExportGoThroughTheDialogs) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString exported = outside.filePath("Game");  // the dialog adds ".json"
    test::OnNextModal(nullptr, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(exported);
        static_cast<QDialog*>(dialog)->accept();
    });
    Click("device_export_btn");
    ASSERT_TRUE(QFile::exists(exported + ".json"));

    test::OnNextModal(nullptr, [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(exported + ".json");
        static_cast<QDialog*>(dialog)->accept();
    });
    Click("device_import_btn");
    EXPECT_EQ(ComboItems(), (QStringList{"Profile1", "Game"}));
    EXPECT_EQ(ProfileFileCount(), 2);
}

TEST_F(ProfileBar, FeatureTabsSwitchThePageAndShowByKind) {
    Click("key_Op_tab");
    EXPECT_EQ(bar->SelectedFeatureTab(), 2);
    EXPECT_EQ(page->FunctionKind(), 2);
    auto* keySwitch = qobject_cast<ui::CTabLayoutUI*>(Find("device_key_function_switch"));
    ASSERT_NE(keySwitch, nullptr);
    EXPECT_EQ(keySwitch->GetCurSel(), 1) << "the key editor's place";
    Click("deng_Op_tab");
    EXPECT_EQ(keySwitch->GetCurSel(), 0);
    EXPECT_EQ(bar->SelectedFeatureTab(), 1);

    // Visibility by kind: the keyboard has no pointer tab, the mouse has; neither has the
    // headset's three.
    // A tab the bar lacks is a failure, not a hidden tab.
    const auto tabShown = [](profile_bar::CDeviceProfileUI* b, const char* name,
                             bool shown) -> ::testing::AssertionResult {
        QWidget* tab = ui::FindSubControlByName(b, QLatin1String(name));
        if (tab == nullptr) return ::testing::AssertionFailure() << "no tab " << name;
        if (tab->isHidden() == shown) {
            return ::testing::AssertionFailure() << name << (shown ? " hidden" : " shown");
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(tabShown(bar, "cursor_Op_tab", false));
    EXPECT_TRUE(tabShown(bar, "macro_Op_tab", true));
    EXPECT_TRUE(tabShown(bar, "shoot_Op_tab", false));
    // No mouse or pad came: their pages are built on request.
    ASSERT_TRUE(wnd->EnsurePageBuilt(test::kMouseEntry));
    ASSERT_TRUE(wnd->EnsurePageBuilt(test::kPadEntry));
    profile_bar::CDeviceProfileUI* mouseBar =
        wnd->PageOfFamily(kFamilyMouse)->Editors()->ProfileBar();
    ASSERT_NE(mouseBar, nullptr);
    EXPECT_TRUE(tabShown(mouseBar, "cursor_Op_tab", true));
    EXPECT_TRUE(tabShown(mouseBar, "magic_Op_tab", false));
    EXPECT_TRUE(tabShown(mouseBar, "shoot_Op_tab", true));
    // The pad's bar is the pad's, and of all the tabs it offers the lighting one only.
    profile_bar::CDeviceProfileUI* padBar =
        wnd->PageOfFamily(kFamilyMousePad)->Editors()->ProfileBar();
    ASSERT_NE(padBar, nullptr);
    EXPECT_EQ(padBar->DeviceKind(), 3);
    for (const char* name : profile_bar::kFeatureTabNames) {
        EXPECT_TRUE(tabShown(padBar, name, std::string_view(name) == "deng_Op_tab"));
    }
    const auto* lighting =
        qobject_cast<QPushButton*>(ui::FindSubControlByName(padBar, QStringLiteral("deng_Op_tab")));
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->text(), rerov::test::KnownText(QStringLiteral("tab_lighting")));
}

TEST_F(ProfileBar, AProfileRemovedBehindTheProgramsBackIsFollowed) {
    bar->AddProfile();
    ASSERT_EQ(ComboItems().size(), 2);
    // Another program deletes the shown profile.
    ProfileStore other(1, Folder(), page->Device().DefaultProfilePath());
    ASSERT_EQ(other.Build(), StoreResult::Ok);
    ASSERT_EQ(other.Select(0), StoreResult::Ok);
    ASSERT_EQ(other.Delete(), StoreResult::Ok);
    ASSERT_SOON(ComboItems().size() == 1);
    EXPECT_EQ(ComboItems(), QStringList{"profile2"});
    EXPECT_SOON(page->Editors()->ProfilePath() == bar->CurrentProfilePath());
    EXPECT_TRUE(fs::exists(bar->CurrentProfilePath()));
}

// Another program adds a macro while a key's edit is half done: the macro names follow, the
// edit stays, since the key's own entry did not change.
TEST_F(ProfileBar, AnotherProgramsChangeElsewhereKeepsAHalfDoneKeyEdit) {
    KeyEditing* keys = KeyEditing::Of(*page);
    MacroEditing* macros = MacroEditing::Of(*page);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(macros, nullptr);
    keys->SelectKey(3);
    auto* function = qobject_cast<QComboBox*>(Find("keyset_function_combo"));
    ASSERT_NE(function, nullptr);
    function->setCurrentIndex(4);  // a macro, not saved yet
    ASSERT_TRUE(Find("key_butt_keysave")->isEnabled());
    const qsizetype before = macros->Editor()->Names().size();

    editors::MacroLibrary library(Folder());
    library.Reload();
    ASSERT_EQ(library.Add(), editors::MacroResult::Ok);
    ASSERT_SOON(macros->Editor()->Names().size() == before + 1) << "the page did not follow";
    EXPECT_EQ(function->currentIndex(), 4) << "the half-done edit was thrown away";
    EXPECT_TRUE(Find("key_butt_keysave")->isEnabled());
}

// The key editor shows the entry of the profile the page has loaded as soon as a switch or
// a reset is done, by itself: the page's folder follower, which would show it after
// another program's change, is taken away first.
TEST_F(ProfileBar, TheKeyEditorFollowsASwitchAndAResetByItself) {
    MacroEditing* macros = MacroEditing::Of(*page);
    ASSERT_NE(macros, nullptr);
    int followers = 0;
    for (QObject* child : macros->findChildren<QObject*>()) {
        if (dynamic_cast<ProfileFolderFollower*>(child) == nullptr) continue;
        delete child;
        ++followers;
    }
    ASSERT_EQ(followers, 1) << "the follower is not where the test takes it away";
    KeyEditing* keys = KeyEditing::Of(*page);
    ASSERT_NE(keys, nullptr);

    // F3 becomes Shift+F3 in the first profile; the second keeps F3 alone.
    constexpr int kKeyF3 = 3;
    keys->SelectKey(kKeyF3);
    auto* function = qobject_cast<QComboBox*>(Find("keyset_function_combo"));
    ASSERT_NE(function, nullptr);
    function->setCurrentIndex(1);
    Click("key_ComBox_check_2");
    Click("key_butt_keysave");
    // Shift is shown on the keyboard key's form; F3 alone is the default function, whose form
    // has no modifiers.
    const auto shiftShown = [&] {
        QWidget* shift = Find("key_ComBox_check_2");
        return shift->isVisibleTo(keys->Editor()) && shift->property("checked").toBool();
    };
    ASSERT_TRUE(shiftShown());
    bar->AddProfile();
    ASSERT_EQ(ComboItems().size(), 2);
    auto* combo = qobject_cast<QComboBox*>(Find("device_profile_combo"));
    ProfileBarRoutes* routes = ProfileBarRoutes::Of(*page);
    ASSERT_NE(routes, nullptr);
    const auto switchTo = [&](int index) {
        combo->setCurrentIndex(index);
        ASSERT_SOON(!ui::IsControlTimerArmed(routes, kTimerProfileSwitch));
        FinishCommits();
        ASSERT_EQ(bar->Store()->Selected(), index);
    };

    switchTo(1);
    EXPECT_FALSE(shiftShown()) << "the switch to the second profile";
    switchTo(0);
    EXPECT_TRUE(shiftShown()) << "the switch back to the first";
    ClickAndAnswer("device_reset_btn", "confirm_btn");
    EXPECT_FALSE(shiftShown()) << "the reset of the first";
}

}  // namespace
}  // namespace rerov::shell
