// The key labels of the keyboard and mouse pages: each key button's tip names what its
// assignment does in the page's language, the marks of edits follow the key editor, the
// commits and a profile loaded, and the labels follow a change of language.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <optional>

#include "controls/control_lookup.h"
#include "controls/device_key_button.h"
#include "devices/keyboard/keyboard_device.h"
#include "devices/mouse/mouse_buttons.h"
#include "pages/key_button_labels.h"
#include "pages/key_editing.h"
#include "pages/mouse_button_list.h"
#include "profiles/profile_folders.h"
#include "tests/devices/family_page_support.h"
#include "tests/devices/keyboard/keyboard_files.h"
#include "tests/support/scoped_environment.h"

namespace rerov {
namespace {

using test::Assign;
using test::GiveMacro;

// Each test gets a fresh temporary data home, so the profile folders it writes or reads live only
// there, and it builds its page through Build.
class DevicePageKeyLabels : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        // XDG_DATA_HOME is pointed at the temporary directory for the test's lifetime; holding the
        // guard in an optional lets TearDown end it explicitly.
        dataHome_.emplace("XDG_DATA_HOME", data_.path().toLocal8Bit());
    }
    void TearDown() override {
        // The page is destroyed first, while the environment still names the temporary folder; the
        // data home is ended after it.
        page_.reset();
        dataHome_.reset();
    }
    // Labels() dereferences KeyButtonLabels::Of without a check, so Build asserts here that the
    // page has one.
    void Build(int family) {
        page_ = testing::BuildFamilyPage(family);
        ASSERT_TRUE(page_->IsBuilt());
        ASSERT_NE(KeyButtonLabels::Of(*page_), nullptr);
    }
    KeyButtonLabels& Labels() { return *KeyButtonLabels::Of(*page_); }
    // A reference dynamic_cast throws std::bad_cast if the page's device is not a
    // CZidiraKeyedDevice.
    CZidiraKeyedDevice& Device() { return dynamic_cast<CZidiraKeyedDevice&>(page_->Device()); }
    // Null for a key that has no button on the page's picture; the tests below search for such a
    // key.
    ui::CDeviceKeyButtonUI* Key(int key) { return page_->KeyButton(key); }
    // A clear "hidden" flag draws the mark.
    bool ChangedMarkShown(int key) { return Key(key)->GetKeySetMarkHidden() == 0; }
    bool PendingMarkShown(int key) { return Key(key)->GetKeyUnsetMarkHidden() == 0; }
    // sendEvent delivers the LanguageChange synchronously, so the page has relabelled with the new
    // lookup before this returns.
    void ChangeLanguage(LanguageLookup lookup) {
        page_->SetLanguageLookup(std::move(lookup));
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(page_.get(), &change);
    }

    QTemporaryDir data_;
    std::optional<test::ScopedEnvironment> dataHome_;
    std::unique_ptr<CDevicePageUI> page_;
};

TEST_F(DevicePageKeyLabels, TheKeyboardsLabelsAndMarksReachItsKeys) {
    Build(kFamilyKeyboard);
    test::WriteMacros(ProfileFolder(kFamilyNameKeyboard), 3);
    // With Esc named "Esc" and Key_Set as " -> ", key 0's label becomes "Esc -> Esc"; every other
    // text comes back as its own key, hence "keyboard_key_F4 -> m1".
    page_->SetLanguageLookup([](const std::string& key) {
        if (key == "keyboard_key_Esc") return std::string("Esc");
        if (key == "Key_Set") return std::string(" -> ");
        return key;
    });
    int noButton = -1;
    // Stops at the first key with no button; noButton stays -1 only if every key has one, which
    // the assert rejects.
    for (int key = 0; key < kKeyboardKeyCount && noButton < 0; ++key) {
        if (Key(key) == nullptr) noButton = key;
    }
    ASSERT_GE(noButton, 0) << "the picture has a button for every key";
    for (int key : {0, 1, 4}) ASSERT_NE(Key(key), nullptr) << key;
    std::vector<KeyEntry> keys = Device().KeyList();
    keys[1].current = Assign(1, 0x30, 0xE2, 0);  // a media key on F1
    GiveMacro(&keys, 4, 1);
    GiveMacro(&keys, noButton, 0);  // no button: nothing shown
    // The keys are committed, then AnnounceSettings publishes them so the labels and marks are
    // worked out again.
    Device().CommitKeys(keys);
    Device().AnnounceSettings();

    EXPECT_EQ(page_->KeyLabelOf(0), QStringLiteral("Esc -> Esc"));
    // In these expectations Marks(k).changed true goes with the changed mark hidden and false with
    // it drawn: Esc keeps its default, F1 does not.
    EXPECT_TRUE(Labels().Marks(0).changed) << "Esc does its own job";
    EXPECT_EQ(Labels().Label(4), "m1");
    EXPECT_EQ(page_->KeyLabelOf(4), QStringLiteral("keyboard_key_F4 -> m1"));
    EXPECT_FALSE(Labels().Marks(1).changed);
    EXPECT_TRUE(ChangedMarkShown(1));
    EXPECT_EQ(page_->KeyLabelOf(noButton), QString());

    // ClearMarks hides F1's changed mark even though its assignment still differs.
    Labels().ClearMarks();
    EXPECT_FALSE(ChangedMarkShown(1));
    KeyEditing::Of(*page_)->SelectKey(1);
    EXPECT_EQ(page_->ShownSelectedKey(), 1);
    EXPECT_TRUE(PendingMarkShown(1)) << "the selected key is pending";
    // MarkKeysSent turns marks back on from the assignments: F1, unlike its default, shows
    // changed; Esc, at its default, does not.
    Labels().MarkKeysSent();
    EXPECT_TRUE(ChangedMarkShown(1)) << "F1 differs from its default";
    EXPECT_FALSE(PendingMarkShown(1));
    EXPECT_FALSE(ChangedMarkShown(0));
}

TEST_F(DevicePageKeyLabels, AKeyWithoutAKeyboardKeyNameIsMarkedOnlyWhenItsAssignmentChanged) {
    // Key 17 is a media key: its own name is not its label, so the label alone would mark it
    // as changed in every fresh profile.
    constexpr int kMediaKey = 17;
    Build(kFamilyKeyboard);
    ASSERT_NE(Key(kMediaKey), nullptr);
    std::vector<KeyEntry> keys = Device().KeyList();
    // The media key is put back to its default so only the assignment, not the label, can decide
    // its mark.
    keys[kMediaKey].current = keys[kMediaKey].defaults;
    Device().CommitKeys(keys);
    EXPECT_TRUE(Labels().Marks(kMediaKey).changed);
    EXPECT_FALSE(ChangedMarkShown(kMediaKey));

    keys[kMediaKey].current = Assign(kMediaKey, 0x20, 0, 0x04);
    Device().CommitKeys(keys);
    EXPECT_FALSE(Labels().Marks(kMediaKey).changed);
    EXPECT_TRUE(ChangedMarkShown(kMediaKey));
}

TEST_F(DevicePageKeyLabels, TheShownProfileIsLabelledBeforeAKeyboardIsThere) {
    // No keyboard is connected; AnnounceSettings alone labels the factory profile, and the
    // identity lookup makes label and name the same text.
    Build(kFamilyKeyboard);
    page_->SetLanguageLookup([](const std::string& key) { return key; });
    Device().AnnounceSettings();
    // The Esc key of the factory profile is labelled with its own name.
    EXPECT_EQ(Labels().Label(0), "keyboard_key_Esc");
    EXPECT_EQ(Labels().Name(0), "keyboard_key_Esc");
}

TEST_F(DevicePageKeyLabels, TheMouseShowsOnlyTheButtonInTheEditorAsChosen) {
    Build(kFamilyMouse);
    int first = -1;
    int second = -1;
    // Starts at button 1 and takes the first two buttons on the picture: the ternary fills first,
    // then second, and the loop ends once second is set.
    for (int b = 1; b < mouse::kButtonCount && second < 0; ++b) {
        if (Key(b) == nullptr) continue;
        (first < 0 ? first : second) = b;
    }
    ASSERT_GE(second, 0) << "two buttons on the picture";
    KeyEditing* keys = KeyEditing::Of(*page_);
    // The button in the editor is shown chosen (a frame), never with the pending badge.
    const auto chosen = [this](int b) { return Key(b)->GetKeyChosen() != 0; };
    keys->SelectKey(first);
    EXPECT_TRUE(chosen(first));
    EXPECT_FALSE(PendingMarkShown(first));
    keys->SelectKey(second);
    EXPECT_FALSE(chosen(first)) << "the selection left the first button";
    EXPECT_TRUE(chosen(second));
    EXPECT_FALSE(PendingMarkShown(second));
    EXPECT_EQ(keys->SelectedKey(), second);
    // The mouse marks no edits: a download or a profile loaded leaves the selection alone.
    Labels().MarkKeysSent();
    Labels().ClearMarks();
    EXPECT_TRUE(chosen(second));
    EXPECT_FALSE(ChangedMarkShown(second));
}

TEST_F(DevicePageKeyLabels, TheKeyEditorCommitsOnlyAKeyItHasOpen) {
    Build(kFamilyKeyboard);
    KeyEditing* keys = KeyEditing::Of(*page_);
    // -1 means no key is open, so ApplyKeyEntry has nothing to commit.
    EXPECT_EQ(keys->SelectedKey(), -1);
    const std::vector<KeyEntry> before = Device().KeyList();
    keys->ApplyKeyEntry();
    EXPECT_EQ(Device().KeyList(), before) << "no key open: nothing is committed";
    keys->SelectKey(6);
    EXPECT_EQ(keys->SelectedKey(), 6);
    EXPECT_EQ(page_->ShownSelectedKey(), 6);
}

TEST_F(DevicePageKeyLabels, LabelsFollowALanguageChangeOnEveryFamilyWithKeys) {
    for (int family : {kFamilyKeyboard, kFamilyMouse}) {
        SCOPED_TRACE(family);
        Build(family);
        int key = -1;
        // The first key with a button and a non-empty label is used; the same bound serves the
        // mouse too.
        for (int k = 0; k < kKeyboardKeyCount && key < 0; ++k) {
            if (Key(k) != nullptr && !Labels().Label(k).empty()) key = k;
        }
        ASSERT_GE(key, 0) << "no key labelled";
        for (const char* language : {"A:", "B:"}) {
            const std::string prefix = language;
            // Each lookup prefixes every text, so after the change the label must contain the
            // prefixed Key_Set and the name must start with the prefix (rfind at 0 is a
            // starts-with test).
            ChangeLanguage([prefix](const std::string& k) { return prefix + k; });
            EXPECT_TRUE(page_->KeyLabelOf(key).contains(QString::fromStdString(prefix + "Key_Set")))
                << page_->KeyLabelOf(key).toStdString();
            EXPECT_EQ(Labels().Name(key).rfind(prefix, 0), 0u) << Labels().Name(key);
            // Only the mouse page has the button list, whose row `key` is checked for the same
            // prefix.
            if (family != kFamilyMouse) continue;
            auto* list =
                ui::FindSubControl<QListWidget>(page_.get(), QLatin1String(kMouseButtonListName));
            ASSERT_NE(list, nullptr);
            EXPECT_TRUE(list->item(key)->text().startsWith(QString::fromStdString(prefix)))
                << list->item(key)->text().toStdString();
        }
        // The page is dropped before the next family's page is built.
        page_.reset();
    }
}

}  // namespace
}  // namespace rerov
