// The key editor's rules without a window: assignments composed from the fields of each
// category, assignments shown again as fields, and keys captured from the hook.

#include "model/assignment/key_assignment_model.h"

#include <gtest/gtest.h>

#include "model/assignment/code_tables.h"

namespace rerov::editors {
namespace {

// keyIndex and reserved default to the non-zero 7 and 0x5A so that composing can be seen to carry
// them over rather than clear them.
KeyAssignment Make(std::uint8_t type, std::uint8_t value, std::uint8_t code,
                   std::uint16_t index = 7, std::uint8_t reserved = 0x5A) {
    return {index, type, value, code, reserved};
}

// The factory function of the key in these tests: Esc.
const KeyAssignment kEsc = Make(0x20, 0, 0x29);

// Each test starts on a device kind other than kKindKeyboard with three macros and two usable
// patterns, and a key whose current and default assignments are both Esc; cases that leave the
// assignment unchanged therefore expect Esc's bytes back.
class KeyModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.SetDeviceKind(2);
        model.SetMacroCount(3);
        model.SetPatterns({true, true});
        model.SetKeyEntry(kEsc, kEsc);
    }
    // ComposeAssignment also stores its result in the entry, as BuildsTheAssignment checks; only
    // the current half is returned here.
    KeyAssignment Compose() { return model.ComposeAssignment().current; }
    KeyAssignmentModel model;
};

TEST_F(KeyModelTest, ComposeKeepsIndexAndReservedInEveryCategory) {
    for (int category = 0; category < kCategoryCount; ++category) {
        // The entry is set again and ResetFields follows, so each iteration composes its category
        // from the same starting fields whatever the previous one set.
        model.SetKeyEntry(Make(0x20, 0, 0x04, 7, 0x5A), kEsc);
        model.ResetFields();
        model.Form().category = category;
        const KeyAssignment result = Compose();
        EXPECT_EQ(result.keyIndex, 7) << category;
        EXPECT_EQ(result.reserved, 0x5A) << category;
    }
}

// One compose case: fill sets form fields on top of the fixture's Esc entry, and type, value and
// code are what ComposeAssignment must produce.
struct ComposeCase {
    const char* what;
    void (*fill)(KeySetForm&);
    std::uint8_t type, value, code;
};

void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.what; }

class ComposeTest : public KeyModelTest, public ::testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeTest, BuildsTheAssignment) {
    GetParam().fill(model.Form());
    const KeyAssignment result = Compose();
    EXPECT_EQ(result.type, GetParam().type) << GetParam().what;
    EXPECT_EQ(result.value, GetParam().value) << GetParam().what;
    EXPECT_EQ(result.code, GetParam().code) << GetParam().what;
    EXPECT_EQ(model.Entry().current, result) << "Compose stores what it returns";
}

// Each case starts from Esc (0x20, 0, 0x29), so a case expecting those bytes shows the assignment
// was left as it was; category 12, which the model does not know, composes the default, here Esc.
INSTANTIATE_TEST_SUITE_P(
    Categories, ComposeTest,
    ::testing::Values(ComposeCase{"default", [](KeySetForm& f) { f.category = 0; }, 0x20, 0, 0x29},
                      ComposeCase{"unknown category is default",
                                  [](KeySetForm& f) { f.category = 12; }, 0x20, 0, 0x29},
                      ComposeCase{"right button",
                                  [](KeySetForm& f) {
                                      // Mouse button 2 takes row 2 of MouseButtonTable, copying
                                      // value 0x02 with code 0.
                                      f.category = 1;
                                      f.mouseButton = 2;
                                  },
                                  0x10, 0x02, 0},
                      ComposeCase{"tilt right 3",
                                  [](KeySetForm& f) {
                                      // Right tilt sets bit 0x80 over the count, 3 giving 0x83,
                                      // and delay 2 with speed 5 are packed as the two nibbles of
                                      // value, 0x25.
                                      f.category = 2;
                                      f.tiltDirection = 1;
                                      f.tiltCount = "3";
                                      f.tiltDelay = "2";
                                      f.tiltSpeed = "5";
                                  },
                                  0x11, 0x25, 0x83},
                      ComposeCase{"tilt left 3",
                                  [](KeySetForm& f) {
                                      // Left tilt stores the count without the 0x80 bit, and with
                                      // no delay or speed given the value is 0.
                                      f.category = 2;
                                      f.tiltDirection = 0;
                                      f.tiltCount = "3";
                                  },
                                  0x11, 0x00, 0x03},
                      ComposeCase{"scroll down 3",
                                  [](KeySetForm& f) {
                                      // Scrolling down stores the count negated as a byte, -3
                                      // giving 0xFD; scrolling up stores it unchanged.
                                      f.category = 3;
                                      f.wheelDirection = 1;
                                      f.wheelCount = "3";
                                  },
                                  0x12, 0x00, 0xFD},
                      ComposeCase{"scroll up 3, delay and speed keep four bits",
                                  [](KeySetForm& f) {
                                      // Delay and speed keep only their low four bits: 17 gives
                                      // 0x1 and 31 gives 0xF, so value is 0x1F.
                                      f.category = 3;
                                      f.wheelDirection = 0;
                                      f.wheelCount = "3";
                                      f.wheelDelay = "17";
                                      f.wheelSpeed = "31";
                                  },
                                  0x12, 0x1F, 0x03},
                      ComposeCase{"wheel without direction keeps code",
                                  [](KeySetForm& f) {
                                      // With no direction the code byte is not rewritten and keeps
                                      // Esc's 0x29, though the type still becomes 0x12.
                                      f.category = 3;
                                      f.wheelDirection = -1;
                                      f.wheelCount = "3";
                                  },
                                  0x12, 0x00, 0x29},
                      ComposeCase{"dpi cycle",
                                  [](KeySetForm& f) {
                                      // dpiAction 2 takes row 2 of DpiActionTable, whose value is
                                      // 3.
                                      f.category = 4;
                                      f.dpiAction = 2;
                                  },
                                  0x13, 3, 0},
                      ComposeCase{"fire low bytes, junk is 0",
                                  [](KeySetForm& f) {
                                      // Only the interval's low byte is kept, 300 giving 44, and a
                                      // count starting with a non-digit parses to 0.
                                      f.category = 5;
                                      f.fireInterval = "300";
                                      f.fireCount = "x2";
                                  },
                                  0x14, 300 & 0xFF, 0},
                      ComposeCase{"keyboard with Alt",
                                  [](KeySetForm& f) {
                                      // Option 3 sets modifier bit 0x04 in value, and the key
                                      // text's KeyCodeTable row supplies the code, 0x29 for Esc.
                                      f.category = 6;
                                      f.modifierOptions = {false, false, false, true, false};
                                      f.keyTextKey = "keyboard_key_Esc";
                                  },
                                  0x20, 0x04, 0x29},
                      ComposeCase{"keyboard with cleared text",
                                  [](KeySetForm& f) {
                                      // Option 0 means no modifier, and with no key text both
                                      // value and code become 0.
                                      f.category = 6;
                                      f.modifierOptions = {true, false, false, false, false};
                                  },
                                  0x20, 0, 0},
                      ComposeCase{"media calculator",
                                  [](KeySetForm& f) {
                                      // Media row 16 supplies type 0x30 with value 0x92 and code
                                      // 0x01.
                                      f.category = 7;
                                      f.media = 16;
                                  },
                                  0x30, 0x92, 0x01},
                      ComposeCase{"system sleep",
                                  [](KeySetForm& f) {
                                      // System row 1 gives type 0x40 with value 2.
                                      f.category = 8;
                                      f.system = 1;
                                  },
                                  0x40, 2, 0},
                      ComposeCase{"macro 2 run mode 3",
                                  [](KeySetForm& f) {
                                      // Run mode 3 keeps type 0x70 with the macro number in value
                                      // and the mode in code.
                                      f.category = 9;
                                      f.macro = 2;
                                      f.macroRunMode = 3;
                                  },
                                  0x70, 2, 3},
                      ComposeCase{"macro 1 repeated 260 times keeps the low byte",
                                  [](KeySetForm& f) {
                                      // Run mode 4 switches the type to 0x71 and puts the repeat
                                      // count's low byte in code, 260 giving 4.
                                      f.category = 9;
                                      f.macro = 1;
                                      f.macroRunMode = 4;
                                      f.macroRepeatCount = "260";
                                  },
                                  0x71, 1, 4},
                      ComposeCase{"no macro selected leaves current",
                                  [](KeySetForm& f) {
                                      // With no macro selected nothing is composed, so the type
                                      // stays 0x20 and not 0x70.
                                      f.category = 9;
                                      f.macro = -1;
                                  },
                                  0x20, 0, 0x29},
                      ComposeCase{"gun key 1",
                                  [](KeySetForm& f) {
                                      // Pattern 1 is usable in the fixture, so it is bound as type
                                      // 0x72 with the pattern number in value.
                                      f.category = 10;
                                      f.gunKey = 1;
                                  },
                                  0x72, 1, 0},
                      ComposeCase{"shortcut paste",
                                  [](KeySetForm& f) {
                                      // Shortcut 6 yields a keyboard-type assignment with modifier
                                      // value 0x10 and code 0x19, like the shortcut rows checked
                                      // in the table test.
                                      f.category = 11;
                                      f.shortcut = 6;
                                  },
                                  0x20, 0x10, 0x19},
                      ComposeCase{"list without selection leaves current",
                                  [](KeySetForm& f) {
                                      // A list category with no row selected leaves the assignment
                                      // as it was.
                                      f.category = 7;
                                      f.media = -1;
                                  },
                                  0x20, 0, 0x29}));

// One show case: shown becomes the current assignment with Esc as default, and check inspects the
// fields the form shows for it.
struct ShowCase {
    const char* what;
    KeyAssignment shown;
    int category;
    bool (*check)(const KeySetForm&);
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.what; }

class ShowTest : public KeyModelTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowTest, ShowsTheCategoryAndFields) {
    // SetKeyEntry fills the form itself, so category and fields are read without calling
    // ShowCurrent.
    model.SetKeyEntry(GetParam().shown, kEsc);
    EXPECT_TRUE(model.Form().bodyVisible) << GetParam().what;
    EXPECT_EQ(model.Form().category, GetParam().category) << GetParam().what;
    EXPECT_TRUE(GetParam().check(model.Form())) << GetParam().what;
}

// Esc equal to its default shows category 0 rather than the keyboard category its type would give,
// and right Ctrl with code 0x06 matches ShortcutKeyTable row 4, so it shows as shortcut 4 rather
// than as a keyboard key.
INSTANTIATE_TEST_SUITE_P(
    Assignments, ShowTest,
    ::testing::Values(
        ShowCase{"equal to default is category 0 whatever the type", kEsc, 0,
                 [](const KeySetForm&) { return true; }},
        ShowCase{"scroll down 3", Make(0x12, 0x25, 0xFD), 3,
                 [](const KeySetForm& f) {
                     // Reading reverses the compose rules: code 0xFD is read as down 3, and value
                     // 0x25 splits into delay 2 and speed 5.
                     return f.wheelDirection == 1 && f.wheelCount == "3" && f.wheelDelay == "2" &&
                            f.wheelSpeed == "5";
                 }},
        ShowCase{"tilt right 3", Make(0x11, 0, 0x83), 2,
                 [](const KeySetForm& f) { return f.tiltDirection == 1 && f.tiltCount == "3"; }},
        ShowCase{"middle button", Make(0x10, 0x04, 0), 1,
                 [](const KeySetForm& f) { return f.mouseButton == 1; }},
        ShowCase{"shift + A", Make(0x20, 0x02, 0x04), 6,
                 [](const KeySetForm& f) {
                     // Value 0x02 selects option 2, and code 0x04 is found in KeyCodeTable as A.
                     return f.modifierOptions ==
                                std::array<bool, 5>{false, false, true, false, false} &&
                            f.keyTextKey == "keyboard_key_A";
                 }},
        ShowCase{"right Win folds to option 4", Make(0x20, 0x80, 0x2C), 6,
                 [](const KeySetForm& f) {
                     // The right Win bit 0x80 folds to the same option 4 as left Win, and code
                     // 0x2C shows as Space.
                     return f.modifierOptions[4] && f.keyTextKey == "keyboard_key_Space";
                 }},
        ShowCase{"plain key selects option 0", Make(0x20, 0, 0x04), 6,
                 [](const KeySetForm& f) {
                     // Value 0 selects option 0, no modifier.
                     return f.modifierOptions[0] && f.keyTextKey == "keyboard_key_A";
                 }},
        ShowCase{"right Ctrl modifier is a shortcut", Make(0x20, 0x10, 0x06), 11,
                 [](const KeySetForm& f) { return f.shortcut == 4; }},
        ShowCase{"media mute", Make(0x30, 0xE2, 0x00), 7,
                 [](const KeySetForm& f) { return f.media == 7; }},
        ShowCase{"macro repeated", Make(0x71, 2, 9), 9,
                 [](const KeySetForm& f) {
                     // Type 0x71 shows as run mode 4 and makes the repeat count visible, read from
                     // code.
                     return f.macro == 2 && f.macroRunMode == 4 && f.macroRepeatVisible &&
                            f.macroRepeatCount == "9";
                 }},
        ShowCase{"macro past the list", Make(0x70, 5, 1), 9,
                 [](const KeySetForm& f) {
                     // Macro 5 is past the fixture's three macros, so no macro or run mode is
                     // selected and the repeat count stays hidden.
                     return f.macro == -1 && f.macroRunMode == -1 && !f.macroRepeatVisible;
                 }},
        ShowCase{"fire", Make(0x14, 50, 2), 5,
                 [](const KeySetForm& f) { return f.fireInterval == "50" && f.fireCount == "2"; }},
        ShowCase{"gun key", Make(0x72, 1, 0), 10,
                 [](const KeySetForm& f) { return f.gunKey == 1; }}));

// A pattern is bound only when it is listed and its file holds one; otherwise the key keeps
// what it had.
TEST_F(KeyModelTest, OnlyAListedUsablePatternIsBound) {
    // Pattern 1 is listed but unusable and pattern 3 is past the three listed, so both leave Esc,
    // as does -1, no pattern.
    model.SetPatterns({true, false, true});
    struct Case {
        int gun;
        KeyAssignment bound;
    };
    const Case cases[] = {
        {0, Make(0x72, 0, 0)}, {2, Make(0x72, 2, 0)}, {1, kEsc}, {3, kEsc}, {-1, kEsc}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        // Each case restarts from Esc so a refused bind shows as Esc and not as the previous
        // case's result.
        model.SetKeyEntry(kEsc, kEsc);
        model.Form().category = kCategoryGunKey;
        model.Form().gunKey = c.gun;
        const KeyAssignment result = Compose();
        EXPECT_EQ(result.type, c.bound.type);
        EXPECT_EQ(result.value, c.bound.value);
        EXPECT_EQ(result.code, c.bound.code);
    }
    // A key bound to a pattern past the list shows no pattern.
    model.SetKeyEntry(Make(0x72, 3, 0), kEsc);
    // Type 0x72 with value 3, past the list, still shows the gun-key category but selects no
    // pattern.
    EXPECT_EQ(model.Form().category, kCategoryGunKey);
    EXPECT_EQ(model.Form().gunKey, -1);
}

// Composing, clearing the form and showing the entry again must give back the same fields and
// bytes, so the down encoding 0xFD reads back as direction 1 and count 3.
TEST_F(KeyModelTest, ScrollDownRoundTripsThroughTheFields) {
    model.Form().category = kCategoryWheel;
    model.Form().wheelDirection = 1;
    model.Form().wheelCount = "3";
    const KeyAssignment stored = Compose();
    EXPECT_EQ(stored.code, 0xFD);
    // A default-constructed form drops every field, so what follows comes from the stored entry
    // alone.
    model.Form() = KeySetForm{};
    model.ShowCurrent();
    EXPECT_EQ(model.Form().wheelDirection, 1);
    EXPECT_EQ(model.Form().wheelCount, "3");
    EXPECT_EQ(Compose(), stored);
}

TEST_F(KeyModelTest, KeyWithoutRowIsClearedToNothing) {
    // Code 0xEE has no KeyCodeTable row: the form shows the keyboard category with no key and no
    // option, and the stored current assignment itself has value and code cleared to 0.
    model.SetKeyEntry(Make(0x20, 0, 0xEE), kEsc);
    EXPECT_EQ(model.Form().category, kCategoryKeyboard);
    EXPECT_TRUE(model.Form().keyTextKey.empty());
    EXPECT_EQ(model.SelectedModifierOption(), -1);
    EXPECT_EQ(model.Entry().current.value, 0);
    EXPECT_EQ(model.Entry().current.code, 0);
}

TEST_F(KeyModelTest, UnknownTypeHidesTheBody) {
    // Type 0x05 belongs to no category, so the form body is hidden.
    model.SetKeyEntry(Make(0x05, 1, 1), kEsc);
    EXPECT_FALSE(model.Form().bodyVisible);
}

// On a keyboard every category is offered except DPI and gun key, and a DPI assignment hides the
// body; ShowCurrent is called after the kind changes back so the entry is shown again for that
// kind.
TEST_F(KeyModelTest, KeyboardOffersNoDpiAndNoGunKey) {
    model.SetDeviceKind(kKindKeyboard);
    for (int category = 0; category < kCategoryCount; ++category) {
        EXPECT_EQ(model.IsCategoryOffered(category),
                  category != kCategoryDpi && category != kCategoryGunKey)
            << category;
    }
    model.SetKeyEntry(Make(0x13, 1, 0), kEsc);
    EXPECT_FALSE(model.Form().bodyVisible);
    model.SetDeviceKind(2);
    model.ShowCurrent();
    EXPECT_TRUE(model.Form().bodyVisible);
    EXPECT_EQ(model.Form().category, kCategoryDpi);
}

TEST_F(KeyModelTest, ChoosingTheKeyboardCategoryAppliesNothingAtOnce) {
    // The entry shows Shift+A, yet after choosing the keyboard category composing gives value and
    // code 0, so the choice alone carries no modifier or key over.
    model.SetKeyEntry(Make(0x20, 0x02, 0x04), kEsc);
    model.ChooseCategory(kCategoryKeyboard);
    const KeyAssignment result = Compose();
    EXPECT_EQ(result.type, 0x20);
    EXPECT_EQ(result.value, 0);
    EXPECT_EQ(result.code, 0);
}

// One capture: optionBefore is selected before the key arrives, scan and flags are what the hook
// passes, and the remaining fields are the expected option, key text and composed bytes.
struct CaptureCase {
    const char* what;
    int optionBefore;  // -1 none
    std::uint8_t scan;
    // Only bit 0 of flags, the extended flag, is read, as the case with 0x80 shows.
    std::uint32_t flags;
    bool accepted;
    int optionAfter;
    const char* keyText;
    std::uint8_t value, code;
};

void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.what; }

class CaptureTest : public KeyModelTest, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, StoresTheCapturedKey) {
    const CaptureCase& c = GetParam();
    // The keyboard category is chosen, the option selected and the assignment composed once before
    // the capture, so the capture works on a keyboard assignment already stored.
    model.ChooseCategory(kCategoryKeyboard);
    model.SelectModifierOption(c.optionBefore);
    Compose();
    // CaptureKey returns false for a scan code with no row, and such cases stop here.
    EXPECT_EQ(model.CaptureKey(c.scan, c.flags), c.accepted) << c.what;
    if (!c.accepted) return;
    EXPECT_EQ(model.SelectedModifierOption(), c.optionAfter) << c.what;
    EXPECT_EQ(model.Form().keyTextKey, c.keyText) << c.what;
    const KeyAssignment result = Compose();  // the apply that follows every capture
    EXPECT_EQ(result.type, 0x20) << c.what;
    EXPECT_EQ(result.value, c.value) << c.what;
    EXPECT_EQ(result.code, c.code) << c.what;
}

// A modifier captured alone sets the option instead of the key text: right Ctrl folds to option 1
// and left Win to option 4, giving bits 0x01 and 0x08 with code 0. An ordinary key keeps the
// chosen option, and with none chosen option 0 is selected. The extended flag picks keypad Enter
// over Enter and Num Lock over Pause.
INSTANTIATE_TEST_SUITE_P(
    Keys, CaptureTest,
    ::testing::Values(
        CaptureCase{"right Ctrl alone", -1, 0x1D, 1, true, 1, "", 0x01, 0},
        CaptureCase{"A with Shift", 2, 0x1E, 0, true, 2, "keyboard_key_A", 0x02, 0x04},
        CaptureCase{"A without option", -1, 0x1E, 0, true, 0, "keyboard_key_A", 0, 0x04},
        CaptureCase{"keypad Enter", 0, 0x1C, 1, true, 0, "keyboard_key_Num Enter", 0, 0x58},
        CaptureCase{"Enter", 0, 0x1C, 0, true, 0, "keyboard_key_Enter", 0, 0x28},
        CaptureCase{"Num Lock", 0, 0x45, 1, true, 0, "keyboard_key_Num Lock", 0, 0x53},
        CaptureCase{"Pause", 0, 0x45, 0, true, 0, "keyboard_key_Pause", 0, 0x48},
        CaptureCase{"left Win alone", 0, 0x5B, 1, true, 4, "", 0x08, 0},
        CaptureCase{"flags beyond bit 0 do not matter", 3, 0x30, 0x80, true, 3, "keyboard_key_B",
                    0x04, 0x05},
        CaptureCase{"scan code without row", 0, 0x7F, 0, false, 0, "", 0, 0}));

// Leading spaces are skipped, a sign is read, reading stops at the first non-digit, and text with
// no digits gives 0; a number too large for int still yields a positive result.
TEST(ParseDecimal, ReadsLeadingDigitsLikeTheEditDoes) {
    EXPECT_EQ(ParseDecimal("42"), 42);
    EXPECT_EQ(ParseDecimal(" 7x"), 7);
    EXPECT_EQ(ParseDecimal("-3"), -3);
    EXPECT_EQ(ParseDecimal("abc"), 0);
    EXPECT_EQ(ParseDecimal(""), 0);
    EXPECT_GT(ParseDecimal("99999999999999999999999999"), 0);
}

}  // namespace
}  // namespace rerov::editors
