// The key and macro editors on the keyboard page, without the window: the editors are built
// into their places, the keyboard is offered no DPI or gun-key function, and a key typed
// into the key field while it has the focus is stored for the selected key in the profile
// file, with the modifier chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/notify_bridge.h"
#include "editors/widgets/key_set_control.h"
#include "editors/widgets/macro_control.h"
#include "pages/key_editing.h"
#include "pages/macro_editing.h"
#include "profiles/keyboard_profile_data.h"
#include "profiles/profile_folders.h"
#include "profiles/profile_store.h"
#include "tests/devices/family_page_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/skin_texts.h"

namespace rerov {
namespace {

class DevicePageKeyEditing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        dataHome_.emplace("XDG_DATA_HOME", data_.path().toLocal8Bit());
        page_ = testing::BuildFamilyPage(kFamilyKeyboard);
        // The page hears its controls through the bridge of the window it sits in.
        bridge_ = std::make_unique<ui::NotifyBridge>(page_.get());
        bridge_->Attach(page_.get());
        page_->RegisterNotifier();
        testing::LayOut(*page_, QSize(1000, 519));
    }
    void TearDown() override {
        bridge_.reset();
        page_.reset();
        dataHome_.reset();
    }
    // The key editor open on `key` with the keyboard-key function chosen, as the user
    // chooses it; its key field.
    QLineEdit* EditAsKeyboardKey(int key) {
        KeyEditing* keys = KeyEditing::Of(*page_);
        if (keys == nullptr) return nullptr;
        keys->SelectKey(key);
        auto* functions =
            ui::FindSubControl<QComboBox>(page_.get(), QStringLiteral("keyset_function_combo"));
        const int keyboardItem = functions->findData(QStringLiteral("6"));
        if (keyboardItem < 0) return nullptr;
        functions->setCurrentIndex(keyboardItem);
        // The category change is stored as the key's entry: the test starts after it.
        EXPECT_TRUE(testing::FinishCommits(*page_));
        return keys->Editor()->KeyTextEdit();
    }
    std::vector<KeyEntry> StoredKeys() {
        ProfileStore store(1, ProfileFolder(kFamilyNameKeyboard),
                           DefaultProfilePath(kFamilyNameKeyboard));
        EXPECT_EQ(store.Build(), StoreResult::Ok);
        CKeyboardProfiledata data;
        data.SetDefaultPath(DefaultProfilePath(kFamilyNameKeyboard));
        data.LoadProfile(store.CurrentProfilePath());
        return data.ReadKeyList();
    }

    QTemporaryDir data_;
    std::optional<test::ScopedEnvironment> dataHome_;
    std::unique_ptr<CDevicePageUI> page_;
    std::unique_ptr<ui::NotifyBridge> bridge_;
};

TEST_F(DevicePageKeyEditing, BothEditorsSitInTheirPlaces) {
    KeyEditing* keys = KeyEditing::Of(*page_);
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(MacroEditing::Of(*page_), nullptr);
    auto* functions =
        ui::FindSubControl<QComboBox>(page_.get(), QStringLiteral("keyset_function_combo"));
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->count(), 10);
    for (int i = 0; i < functions->count(); ++i) {
        const int category = functions->itemData(i).toString().toInt();
        EXPECT_NE(category, 4) << "no DPI function on a keyboard";
        EXPECT_NE(category, 10) << "no shooting pattern on a keyboard";
    }
    auto* media = ui::FindSubControl<QComboBox>(page_.get(), QStringLiteral("keyset_media_combo"));
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->count(), 18) << "one item per media key row";
}

TEST_F(DevicePageKeyEditing, AKeyTypedInTheKeyFieldIsStoredWithItsModifier) {
    constexpr int kKey = 30;
    QLineEdit* field = EditAsKeyboardKey(kKey);
    ASSERT_NE(field, nullptr);
    ui::FindSubControl<QRadioButton>(page_.get(), QStringLiteral("key_ComBox_check_2"))->click();

    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &focusIn);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(field, &press);
    ASSERT_TRUE(testing::FinishCommits(*page_));

    EXPECT_EQ(field->text(), rerov::test::KnownText(QStringLiteral("keyboard_key_A")));
    EXPECT_EQ(StoredKeys().at(kKey).current.Packed(), 0x200204u) << "Shift + A";

    // Once the field has lost the focus, keys are no longer taken.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &focusOut);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    QApplication::sendEvent(field, &other);
    ASSERT_TRUE(testing::FinishCommits(*page_));
    EXPECT_EQ(StoredKeys().at(kKey).current.Packed(), 0x200204u);

    // Restore default gives the key its factory function back in the file.
    ui::FindSubControl<QAbstractButton>(page_.get(), QStringLiteral("key_butt_keydefalut"))
        ->click();
    ASSERT_TRUE(testing::FinishCommits(*page_));
    const KeyEntry restored = StoredKeys().at(kKey);
    EXPECT_EQ(restored.current.Packed(), restored.defaults.Packed());
}

// On the mouse's page the pattern list names the mouse's guns; a gun whose file holds no
// pattern is listed greyed, cannot be picked and, forced, binds nothing.
TEST(DevicePageMousePatterns, AGunWhoseFileHoldsNoPatternIsGreyedAndNeverBound) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    const test::ScopedEnvironment dataHome("XDG_DATA_HOME", data.path().toLocal8Bit());
    // Gun 2's file is the user's, but no pattern: it is kept as it is and listed so.
    const std::filesystem::path folder = ProfileFolder(kFamilyNameMouse);
    ASSERT_FALSE(folder.empty());
    {
        std::ofstream out(folder / "ShootData_2.Shoot");
        out << R"({"Events":[],"Name":"mine"})";
        ASSERT_TRUE(out.flush());
    }
    std::unique_ptr<CDevicePageUI> page = testing::BuildFamilyPage(kFamilyMouse);
    KeyEditing* keys = KeyEditing::Of(*page);
    ASSERT_NE(keys, nullptr);
    constexpr int kButton = 5;
    const KeyAssignment before = keys->Keys().at(kButton).current;
    keys->SelectKey(kButton);
    auto* patterns =
        ui::FindSubControl<QComboBox>(page.get(), QStringLiteral("keyset_gunkey_combo"));
    ASSERT_NE(patterns, nullptr);
    ASSERT_EQ(patterns->count(), 4);
    const auto* items = qobject_cast<QStandardItemModel*>(patterns->model());
    ASSERT_NE(items, nullptr);
    for (int gun : {0, 1, 3}) EXPECT_TRUE(items->item(gun)->isEnabled()) << gun;
    EXPECT_FALSE(items->item(2)->isEnabled());
    EXPECT_TRUE(patterns->itemText(2).contains(QStringLiteral("mine")));
    EXPECT_TRUE(patterns->itemText(2).contains(test::KnownText("keyset_pattern_unusable")));
    EXPECT_TRUE(patterns->itemText(0).contains(QStringLiteral("rifle")));

    auto* functions =
        ui::FindSubControl<QComboBox>(page.get(), QStringLiteral("keyset_function_combo"));
    functions->setCurrentIndex(functions->findData(QStringLiteral("10")));
    patterns->setCurrentIndex(2);
    keys->ApplyKeyEntry();
    ASSERT_TRUE(testing::FinishCommits(*page));
    EXPECT_EQ(keys->Keys().at(kButton).current.Packed(), before.Packed());
    patterns->setCurrentIndex(3);
    keys->ApplyKeyEntry();
    ASSERT_TRUE(testing::FinishCommits(*page));
    EXPECT_EQ(keys->Keys().at(kButton).current.type, 0x72);
    EXPECT_EQ(keys->Keys().at(kButton).current.value, 3);
}

// The macro editor widget on its own, with a clock the test moves.
// The focus the window's activation hands back to the key field (a grab ended, the window
// was raised) starts no capture; the user's own click does.
TEST_F(DevicePageKeyEditing, OnlyTheUsersFocusOnTheKeyFieldStartsTheCapture) {
    constexpr int kKey = 30;
    QLineEdit* field = EditAsKeyboardKey(kKey);
    ASSERT_NE(field, nullptr);
    const uint32_t before = StoredKeys().at(kKey).current.Packed();
    const auto focusAndType = [&](Qt::FocusReason reason, Qt::Key key, const char* text) {
        QFocusEvent focusIn(QEvent::FocusIn, reason);
        QApplication::sendEvent(field, &focusIn);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QLatin1String(text));
        QApplication::sendEvent(field, &press);
        ASSERT_TRUE(testing::FinishCommits(*page_));
    };

    focusAndType(Qt::ActiveWindowFocusReason, Qt::Key_B, "b");
    EXPECT_EQ(StoredKeys().at(kKey).current.Packed(), before) << "a key taken without a capture";
    focusAndType(Qt::MouseFocusReason, Qt::Key_A, "a");
    EXPECT_NE(StoredKeys().at(kKey).current.Packed(), before) << "the click began no capture";
}

TEST(DevicePageMacroEditor, RecordingOnAnInjectedClockSavesTheGapsAndTheStepLimitHolds) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qint64 now = 1000;
    editors::CMacroControlUI editor(nullptr, [&now] { return now; });
    QString error;
    ASSERT_TRUE(editor.Build(&error)) << error.toStdString();
    editor.SetFolder(folder.path().toStdString());
    ASSERT_EQ(editor.AddMacro(), editors::MacroResult::Ok);
    ASSERT_EQ(editor.SelectedIndex(), 0);

    editor.StartRecording(editors::RecordMode::Measured, editors::InsertMode::Append);
    now = 1010;
    editor.RecordKey(editors::InsertMode::Append, 0x1E, false, true);  // A
    now = 1310;
    editor.RecordKey(editors::InsertMode::Append, 0x30, false, true);  // B
    // A left click on the stop button is not recorded.
    const QPoint stop = ui::FindSubControl<QWidget>(&editor, QStringLiteral("macro_btn_stopredio"))
                            ->mapToGlobal(QPoint(2, 2));
    editor.RecordMouse(editors::InsertMode::Append, editors::kMsgLeftDown, 0, stop.x(), stop.y());
    editor.StopRecording();

    const std::vector<editors::MacroEvent> steps = editor.Library().ReadSteps(0);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].delay, 300);
    EXPECT_EQ(steps[1].delay, 0);
    EXPECT_FALSE(editor.IsRecording());

    // A full list takes no recorded step; the file keeps the 4000.
    editor.Recorder().SetSteps(std::vector<editors::MacroEvent>(
        editors::kMaxMacroSteps, editors::MacroEvent{editors::kStepKey, 4, true, 0}));
    editor.StartRecording(editors::RecordMode::NoDelay, editors::InsertMode::Append);
    editor.RecordKey(editors::InsertMode::Append, 0x2E, false, true);
    editor.StopRecording();
    EXPECT_EQ(editor.Library().ReadSteps(0).size(),
              static_cast<std::size_t>(editors::kMaxMacroSteps));
}

}  // namespace
}  // namespace rerov
