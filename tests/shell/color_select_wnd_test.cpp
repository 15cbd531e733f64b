// The colour chooser: the channel edits and their limits, colours going into the collected
// swatch the user chose (and into the palette file), what the window takes from the files
// at its start, the answer of its entry point, and one chooser at a time.

#include "shell/dialogs/color_select_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>
#include <functional>

#include "controls/color_palette.h"
#include "controls/notification.h"
#include "controls/option_ui.h"
#include "controls/skin_setup.h"
#include "profiles/json_file_io.h"
#include "tests/support/scoped_environment.h"

namespace rerov::shell {
namespace {

namespace fs = std::filesystem;

template <typename T>
T* Find(QWidget* window, const QString& name) {
    T* control = window->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
}

ui::COptionUI* Preset(QWidget* window, int i) {
    return Find<ui::COptionUI>(window, QStringLiteral("color_option_%1").arg(i));
}
ui::COptionUI* Collected(QWidget* window, int i) {
    return Find<ui::COptionUI>(window, QStringLiteral("collect_color_option_%1").arg(i));
}

void Click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Types `text` into a channel edit and leaves it.
void Type(QWidget* window, const char* edit, const QString& text) {
    auto* line = Find<QLineEdit>(window, QLatin1String(edit));
    ASSERT_NE(line, nullptr);
    // ASSERT_NE in a void helper returns only from the helper, so the calling test goes on after a
    // missing edit, with the failure already recorded.
    line->setText(text);
    ui::SendNotify(line, ui::notify_type::kKillFocus);
}

QString Text(QWidget* window, const char* edit) {
    auto* line = Find<QLineEdit>(window, QLatin1String(edit));
    // A missing edit reads as an empty string, and Find has already recorded that failure.
    return line != nullptr ? line->text() : QString();
}

// A chooser on files of a folder of its own, shown (which reads the files).
class ColorSelectTest : public ::testing::Test {
  protected:
    // The QTemporaryDir gives each test a fresh empty folder, so tests never see each other's
    // palette files.
    fs::path Dir() const { return fs::path(dir_.path().toStdString()); }
    // The working file and the factory file are separate paths in the same folder, so a test can
    // create, break or leave out either one on its own.
    fs::path Working() const { return Dir() / palette::kPaletteFileName; }
    fs::path Factory() const { return Dir() / "factory.config"; }
    void UseProgramFactory() {
        // fs::copy_file throws when the target already exists, so this runs at most once per test
        // and before Open.
        fs::copy_file(fs::path(REROV_TEST_DEFAULT_DATA) / palette::kPaletteFileName, Factory());
    }

    // The default colour is opaque black; Create comes before SetCurrentColour, and show comes
    // last because showing is what reads the files.
    std::unique_ptr<CColorSelectWnd> Open(quint32 colour = 0xFF000000u) {
        auto window =
            std::make_unique<CColorSelectWnd>(palette::PaletteStore(Working(), Factory()));
        // A failed Create is recorded here but the window is still returned, so later checks still
        // run and report their own failures.
        EXPECT_TRUE(
            window->Create(QStringLiteral("PalletDialog"),
                           QSize(CColorSelectWnd::kDesignWidth, CColorSelectWnd::kDesignHeight)));
        window->SetCurrentColour(colour);
        window->show();
        return window;
    }

    // This reads the working file from disk on every call, so it sees only what the window has
    // already saved, not its state in memory.
    Json::Value CollectedEntry(int i) const {
        return JsonFileIO::ReadJsonFile(
            Working())["coloroptioninfo"]["palletDialogcollectcoloroption"][i];
    }

  private:
    QTemporaryDir dir_;
};

TEST_F(ColorSelectTest, ChannelEditsAreKeptWithinAByte) {
    UseProgramFactory();
    auto window = Open(0xFF405060u);
    const struct {
        const char* typed;
        const char* shown;
        quint32 green;
    } cases[] = {{"300", "255", 255}, {"", "0", 0},        {"-5", "0", 0},
                 {"abc", "0", 0},     {"128", "128", 128}, {"255", "255", 255}};
    // Each typed value is clamped to 0..255, and empty or non-numeric text becomes 0; for example
    // "300" shows as "255" and gives 0xFF40FF60.
    for (const auto& c : cases) {
        Type(window.get(), "color_edit_g", QString::fromLatin1(c.typed));
        EXPECT_EQ(Text(window.get(), "color_edit_g"), QLatin1String(c.shown)) << c.typed;
        // Red 0x40 and blue 0x60 stay fixed while green moves; for example green 128 = 0x80 gives
        // 0xFF400060 | 0x8000 = 0xFF408060.
        EXPECT_EQ(window->CurrentColour(), 0xFF400060u | c.green << 8) << c.typed;
        EXPECT_EQ(window->ChosenColour(), window->CurrentColour()) << c.typed;
    }
    // Editing green leaves the other channels as SetCurrentColour put them: 0x40 = 64 and 0x60 =
    // 96.
    EXPECT_EQ(Text(window.get(), "color_edit_r"), "64");
    EXPECT_EQ(Text(window.get(), "color_edit_b"), "96");
}

TEST_F(ColorSelectTest, AnEmptyCollectedSwatchTakesTheNextColourIntoTheFile) {
    UseProgramFactory();
    auto window = Open();
    // At start no collected swatch is selected, which the window reports as -1.
    ASSERT_EQ(window->CollectedIndex(), -1);

    // Choosing the empty swatch alone changes nothing but where the next colour goes.
    Click(Collected(window.get(), 2));
    EXPECT_EQ(window->CollectedIndex(), 2);
    // A UserData of "1" marks a collected swatch as filled; selecting an empty swatch does not set
    // it.
    EXPECT_NE(Collected(window.get(), 2)->GetUserData(), "1");
    EXPECT_EQ(window->CurrentColour(), 0xFF000000u);

    Type(window.get(), "color_edit_r", "16");
    Type(window.get(), "color_edit_g", "32");
    Type(window.get(), "color_edit_b", "48");
    // The three edits 16, 32 and 48 are 0x10, 0x20 and 0x30, so the current colour is 0xFF102030.
    EXPECT_EQ(window->CurrentColour(), 0xFF102030u);
    EXPECT_EQ(Find<QLabel>(window.get(), QStringLiteral("color_hex_label"))->text(), "#102030");
    EXPECT_EQ(Collected(window.get(), 2)->GetBkColor(), 0xFF102030u);
    EXPECT_EQ(Collected(window.get(), 2)->GetUserData(), "1");
    // The file stores each collected colour as eight uppercase hex digits, alpha first.
    EXPECT_EQ(CollectedEntry(2)["color"].asString(), "FF102030");
    EXPECT_EQ(CollectedEntry(2)["UserData"].asString(), "1");

    // A colour picked on the palette goes into the same swatch.
    auto* field = Find<ui::CColorPaletteUI>(window.get(), QStringLiteral("Pallet"));
    field->SetSelectColor(0xFF336699u);
    // SetSelectColor alone does not reach the window; the kColorChanged notification is what it
    // handles.
    ui::SendNotify(field, ui::notify_type::kColorChanged);
    EXPECT_EQ(CollectedEntry(2)["color"].asString(), "FF336699");
    // The palette colour 0x336699 has green 0x66 = 102.
    EXPECT_EQ(Text(window.get(), "color_edit_g"), "102");
    // The second window opens on the same folder, so it reads what the first one saved.
    window->close();

    // The next opening shows the swatch filled, and choosing it makes its colour current.
    auto again = Open();
    EXPECT_EQ(Collected(again.get(), 2)->GetBkColor(), 0xFF336699u);
    Click(Collected(again.get(), 2));
    EXPECT_EQ(again->CurrentColour(), 0xFF336699u);
    EXPECT_EQ(again->ChosenColour(), 0xFF336699u);
    // The blue channel of 0x336699 is 0x99 = 153.
    EXPECT_EQ(Text(again.get(), "color_edit_b"), "153");
    // Swatch 3 was never chosen, so it stays empty after the reopen.
    EXPECT_EQ(Collected(again.get(), 3)->GetUserData(), "");
}

TEST_F(ColorSelectTest, APresetBecomesTheColourAndItsIndexIsKept) {
    UseProgramFactory();
    auto window = Open();
    window->SetSevenColour(true);
    Click(Preset(window.get(), 13));
    EXPECT_EQ(window->PresetIndex(), 13);
    EXPECT_EQ(window->CurrentColour(), Preset(window.get(), 13)->GetBkColor());
    EXPECT_FALSE(window->SevenColour());
    EXPECT_EQ(
        JsonFileIO::ReadJsonFile(Working())["coloroptioninfo"]["palletDialogcoloroption_selectitem"]
            .asInt(),
        13);
    // Chosen again after another colour, it gives its colour back.
    Type(window.get(), "color_edit_r", "1");
    // ASSERT rather than EXPECT: the second click only proves something if the colour really
    // differs from the preset's first.
    ASSERT_NE(window->CurrentColour(), Preset(window.get(), 13)->GetBkColor());
    Click(Preset(window.get(), 13));
    EXPECT_EQ(window->CurrentColour(), Preset(window.get(), 13)->GetBkColor());
    window->close();
    // A fresh window reads the saved index back from the file; the temporary window is destroyed
    // at the end of this statement.
    EXPECT_EQ(Open()->PresetIndex(), 13);
}

TEST_F(ColorSelectTest, TheLayoutsPresetsAreTheFactoryFilesPresets) {
    UseProgramFactory();
    auto window = Open();
    // A store whose working and factory paths are both the factory file reads the factory file
    // directly, for comparison.
    const std::optional<palette::PaletteContents> factory =
        palette::PaletteStore(Factory(), Factory()).Load();
    ASSERT_TRUE(factory);
    for (int i = 0; i < palette::kSwatchCount; ++i) {
        EXPECT_EQ(Preset(window.get(), i)->GetBkColor(), factory->presets[size_t(i)]) << i;
    }
}

TEST_F(ColorSelectTest, WithNeitherFileTheLayoutStaysAndNothingIsWritten) {
    // No file is copied in, so the window starts from its layout alone, whose preset index is 4.
    auto window = Open();
    EXPECT_EQ(window->PresetIndex(), 4);
    const quint32 empty = Collected(window.get(), 0)->GetBkColor();
    for (int i = 0; i < palette::kSwatchCount; ++i) {
        EXPECT_EQ(Collected(window.get(), i)->GetBkColor(), empty) << i;
        EXPECT_EQ(Collected(window.get(), i)->GetUserData(), "") << i;
    }
    // With neither file present, opening the window creates no working file.
    EXPECT_FALSE(fs::exists(Working()));
}

TEST_F(ColorSelectTest, ABrokenWorkingFileGivesWayToTheFactoryColours) {
    // The factory file is hand-written with preset 11 and a filled second swatch, so its values
    // are easy to tell from the layout's.
    std::ofstream(Factory()) << R"({"coloroptioninfo":{"palletDialogcoloroption_selectitem":11,
        "palletDialogcollectcoloroption":[{"color":"FFFFFFFF","UserData":""},
                                          {"color":"FFABCDEF","UserData":"1"}]}})";
    std::ofstream(Working()) << "{ broken";
    auto window = Open();
    EXPECT_EQ(window->PresetIndex(), 11);
    EXPECT_EQ(Collected(window.get(), 1)->GetBkColor(), 0xFFABCDEFu);
    EXPECT_EQ(Collected(window.get(), 1)->GetUserData(), "1");
    // The working file is compared as parsed JSON, not byte for byte: after the unreadable file,
    // the window's working file holds the factory content.
    EXPECT_EQ(JsonFileIO::ReadJsonFile(Working()), JsonFileIO::ReadJsonFile(Factory()));
}

TEST_F(ColorSelectTest, AFailedSaveIsShownInTheWindow) {
    UseProgramFactory();
    auto window = Open();
    fs::remove(Working());
    // With a directory under the working file's name, any save fails, which drives the window's
    // error path.
    fs::create_directory(Working());  // no file can be written under the name now
    Click(Preset(window.get(), 1));
    auto* hint = Find<QWidget>(window.get(), QStringLiteral("pallet_hint"));
    EXPECT_EQ(hint->property("role").toString(), "error");
    // A failed save still applies the preset's colour to the window.
    EXPECT_EQ(window->CurrentColour(), Preset(window.get(), 1)->GetBkColor());
}

// The entry point on the program's files (the tests' own data folder, the shipped factory
// file).
class ChooseStageColourTest : public ::testing::Test {
  protected:
    QTemporaryDir data_;
    // Members are initialised in declaration order, so data_ exists before its path is put into
    // XDG_DATA_HOME.
    test::ScopedEnvironment dataHome_{"XDG_DATA_HOME", data_.path().toUtf8()};
    test::ScopedEnvironment factory_{"REROV_DEFAULT_DATA", QByteArray(REROV_TEST_DEFAULT_DATA)};
};

// Once the chooser is open, runs `act` on it (a later round of the event loop).
void WhenOpen(const std::function<void(CColorSelectWnd&)>& act) {
    // A zero-delay single shot runs once the event loop turns again, which happens inside the
    // modal loop of ChooseStageColour, so the active modal widget is then the chooser.
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<CColorSelectWnd*>(QApplication::activeModalWidget());
        // This ASSERT returns only from the lambda, so without a chooser nothing clicks OK.
        ASSERT_NE(window, nullptr);
        act(*window);
    });
}

TEST_F(ChooseStageColourTest, APresetThenOkAnswersItsColour) {
    ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml")));
    quint32 preset = 0;
    QSize size;
    bool sevenHidden = false;
    WhenOpen([&](CColorSelectWnd& window) {
        size = window.size();
        // In the chooser opened through the entry point, the seven-colour controls are both hidden
        // and disabled.
        sevenHidden = !Find<QWidget>(&window, QStringLiteral("7color_layout"))->isVisible() &&
                      !Find<QWidget>(&window, QStringLiteral("7color"))->isEnabled();
        EXPECT_EQ(window.CurrentColour(), 0xFF00FF00u);
        EXPECT_EQ(Text(&window, "color_edit_g"), "255");
        QDir().mkpath(QStringLiteral(REROV_SCREENSHOT_DIR));
        EXPECT_TRUE(
            window.SaveScreenshot(QStringLiteral(REROV_SCREENSHOT_DIR "/palette_dialog.png")));
        preset = Preset(&window, 7)->GetBkColor();
        Click(Preset(&window, 7));
        Click(Find<QWidget>(&window, QStringLiteral("okbtn")));
    });
    // The entry point blocks until the chooser closes; here it runs at 96 dpi, with no parent and
    // opaque green as the starting colour.
    const std::optional<quint32> chosen = ChooseStageColour(nullptr, 96, 0xFF00FF00u);
    EXPECT_NE(preset, 0u);
    EXPECT_EQ(chosen, std::optional<quint32>(preset));
    EXPECT_EQ(size, QSize(CColorSelectWnd::kDesignWidth, CColorSelectWnd::kDesignHeight));
    EXPECT_TRUE(sevenHidden);

    WhenOpen([&](CColorSelectWnd& window) {
        size = window.size();
        // Two colours of the user's own and a selected preset, for the picture.
        Click(Collected(&window, 0));
        Click(Preset(&window, 15));
        Click(Collected(&window, 1));
        Click(Preset(&window, 0));
        EXPECT_TRUE(window.SaveScreenshot(
            QStringLiteral(REROV_SCREENSHOT_DIR "/palette_dialog_144dpi.png")));
        Type(&window, "color_edit_r", "18");
        Type(&window, "color_edit_g", "52");
        Type(&window, "color_edit_b", "86");
        Click(Find<QWidget>(&window, QStringLiteral("okbtn")));
    });
    // The edits 18, 52 and 86 are 0x12, 0x34 and 0x56, so OK answers 0xFF123456.
    EXPECT_EQ(ChooseStageColour(nullptr, 144, 0xFF000000u), std::optional<quint32>(0xFF123456u));
    EXPECT_EQ(size, QSize(1200, 858));
}

TEST_F(ChooseStageColourTest, CancelAndCloseAnswerNothing) {
    // Cancel and the close button both answer no colour, even after a preset has changed the
    // current one.
    for (const char* button : {"laterbtn", "closebtn"}) {
        // Capturing button by reference is fine here: the lambda runs during ChooseStageColour in
        // the same loop turn, before button changes.
        WhenOpen([&](CColorSelectWnd& window) {
            Click(Preset(&window, 2));
            Click(Find<QWidget>(&window, QLatin1String(button)));
        });
        EXPECT_EQ(ChooseStageColour(nullptr, 96, 0xFF00FF00u), std::nullopt) << button;
    }
}

TEST_F(ChooseStageColourTest, OnlyOneChooserIsOpenAtATime) {
    bool secondAnswered = false;
    // This starts engaged with 0, so a nullopt afterwards proves that the second call really
    // returned nothing.
    std::optional<quint32> second = 0u;
    QWidget* first = nullptr;
    QWidget* modalAfter = nullptr;
    WhenOpen([&](CColorSelectWnd& window) {
        first = &window;
        // While a chooser is open, a second request opens no window and answers nullopt without
        // blocking.
        second = ChooseStageColour(nullptr, 96, 0xFF0000FFu);  // returns at once
        secondAnswered = true;
        // The first chooser is still the active modal widget after the rejected request.
        modalAfter = QApplication::activeModalWidget();
        Type(&window, "color_edit_r", "255");
        Click(Find<QWidget>(&window, QStringLiteral("okbtn")));
    });
    // Red set to 255 on a black start gives 0xFF0000 with full alpha.
    EXPECT_EQ(ChooseStageColour(nullptr, 96, 0xFF000000u), std::optional<quint32>(0xFFFF0000u));
    EXPECT_TRUE(secondAnswered);
    EXPECT_EQ(second, std::nullopt);
    EXPECT_EQ(modalAfter, first);

    // Once it closed, the next request opens one again.
    WhenOpen(
        [](CColorSelectWnd& window) { Click(Find<QWidget>(&window, QStringLiteral("okbtn"))); });
    // Pressing OK without changes answers the starting colour unchanged.
    EXPECT_EQ(ChooseStageColour(nullptr, 96, 0xFF010203u), std::optional<quint32>(0xFF010203u));
}

}  // namespace
}  // namespace rerov::shell
