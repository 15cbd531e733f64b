// The mouse page in the main window, on the simulated mouse by cable: each control of the
// system and pointer tabs reaches the mouse object, the profile file and (for the stages and
// the report rate) the mouse's parameter block; what is locked stays locked; a stage's swatch
// goes through the window's palette; a write the mouse cannot take is reported and not kept;
// the buttons open in the shared key editor, except the one left button.

#include "pages/mouse_page.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QtTest/QTest>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/notification.h"
#include "device_link/protocol.h"
#include "pages/device_page.h"
#include "pages/function_tabs.h"
#include "pages/key_button_labels.h"
#include "pages/key_editing.h"
#include "pages/mouse_button_list.h"
#include "pages/mouse_pointer_panel.h"
#include "pages/mouse_stage_panel.h"
#include "pages/page_editors.h"
#include "profiles/json_file_io.h"
#include "shell/dialogs/color_select_wnd.h"
#include "sim/mouse_model.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

constexpr int kSystemTab = 3;
constexpr int kPointerTab = 2;

class MousePage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        dataHome_.emplace("XDG_DATA_HOME", data_.path().toUtf8());
        sim_ = std::make_unique<test::MainWindowOnSim>();
        ASSERT_NE(sim_->window, nullptr);
        wnd = sim_->window.get();
        wnd->show();
        sim_->Plug(sim::SimPath::MouseCable);
        ASSERT_SOON(wnd->PageOfFamily(kFamilyMouse) != nullptr);
        page = wnd->PageOfFamily(kFamilyMouse);
        mouse = MouseOf(*page);
        ASSERT_NE(mouse, nullptr);
        // Edits go to a mouse read out on its arrival, as a person's do.
        ASSERT_SOON(mouse->IsReadOut() && mouse->Scale().step != 0);
        ASSERT_SOON(wnd->CurrentDevicePage() == page);
        ASSERT_TRUE(page->SelectTab(kFunctionSwitchName, kSystemTab));
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        sim_.reset();
        dataHome_.reset();
    }

    template <typename T = QWidget>
    T* Find(const QString& name) const {
        auto* widget = qobject_cast<T*>(ui::FindSubControlByName(page, name));
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    template <typename T = QWidget>
    T* Find(const char* prefix, int n) const {
        return Find<T>(QLatin1String(prefix) + QString::number(n));
    }
    // Waits until the page's commits ran and their outcomes were shown.
    void FinishCommits() { ASSERT_SOON(!page->Commits().Busy()); }
    void Click(QWidget* control) {
        ASSERT_NE(control, nullptr);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        FinishCommits();
    }
    void TypeResolution(int stage, const QString& text) {
        auto* edit = Find<QLineEdit>(kStageEditPrefix, stage);
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        ui::SendNotify(edit, ui::notify_type::kReturn);
        FinishCommits();
    }
    // Byte `offset` of the block the mouse holds for onboard profile 0.
    uint8_t BlockByte(size_t offset) const { return sim_->bus->Mouse().ParameterArea().at(offset); }
    // Stage `stage`'s byte `field` (0 on, 2 X low, 3 X high, 6 red ...) in the mouse's block.
    uint8_t StageByte(int stage, size_t field) const {
        return BlockByte(mouse::kFirstStageByte + mouse::kStageSize * static_cast<size_t>(stage) +
                         field);
    }
    Json::Value Stored(const char* section) const {
        return JsonFileIO::ReadJsonFile(page->Editors()->ProfilePath())["Device"][0][section];
    }
    int StoredStage(int stage, const char* key) const {
        const Json::Value stages = Stored("DPIStages");
        const Json::Value& value = stages["StageDPIs"][stage][key];
        return value.isInt() ? value.asInt() : -1;
    }

    QTemporaryDir data_;
    std::optional<::rerov::test::ScopedEnvironment> dataHome_;
    std::unique_ptr<test::MainWindowOnSim> sim_;
    CMainWnd* wnd = nullptr;
    CDevicePageUI* page = nullptr;
    CZidiraMouseDevice* mouse = nullptr;
};

TEST_F(MousePage, ASliderOrATypedResolutionBecomesTheStagePositionInTheMouse) {
    struct Case {
        int stage;
        const char* typed;  // null: the slider is moved to `position`
        int position;       // the position the mouse gets
        const char* shown;  // the resolution the field shows then
    };
    // The simulated sensor has the two-range scale: lowest 200, 100 per position up to 48
    // (5000), then 200 per position.
    const Case cases[] = {
        {1, nullptr, 49, "5200"}, {2, "5200", 48, "5000"},   {3, "100", 0, "200"},
        {0, "1234", 10, "1200"},  {4, nullptr, 80, "11400"}, {2, "", 0, "200"},
    };
    for (const Case& c : cases) {
        if (c.typed == nullptr) {
            auto* slider = Find<QAbstractSlider>(kStageSliderPrefix, c.stage);
            ASSERT_NE(slider, nullptr);
            slider->setValue(c.position);
            FinishCommits();
        } else {
            TypeResolution(c.stage, QString::fromLatin1(c.typed));
        }
        const std::string what = "stage " + std::to_string(c.stage);
        EXPECT_EQ(StageByte(c.stage, 2) | StageByte(c.stage, 3) << 8, c.position) << what;
        EXPECT_EQ(mouse->GetStages().at(static_cast<size_t>(c.stage)).x, c.position) << what;
        EXPECT_EQ(StoredStage(c.stage, "StageDPIX"), c.position) << what;
        EXPECT_EQ(Find<QLineEdit>(kStageEditPrefix, c.stage)->text(), QLatin1String(c.shown))
            << what;
        EXPECT_EQ(Find<QAbstractSlider>(kStageSliderPrefix, c.stage)->value(), c.position) << what;
    }
}

TEST_F(MousePage, TheActiveAndTheLastEnabledStageCannotBeSwitchedOff) {
    // From all five on: every stage but the active one and the next goes off, the next
    // becomes active and the one active before goes off: the next is the only one left.
    const int first = mouse->ActiveStage();
    const int next = (first + 1) % 5;
    ASSERT_FALSE(Find(kStageEnablePrefix, first)->isEnabled()) << "the active stage is locked";
    for (int stage = 0; stage < 5; ++stage) {
        if (stage != first && stage != next) Click(Find(kStageEnablePrefix, stage));
    }
    Click(Find(kStageSelectPrefix, next));
    ASSERT_EQ(BlockByte(mouse::kActiveStageByte), next);
    EXPECT_TRUE(Find(kStageEnablePrefix, first)->isEnabled()) << "no longer active";
    Click(Find(kStageEnablePrefix, first));

    for (int stage = 0; stage < 5; ++stage) {
        const bool on = stage == next;
        EXPECT_EQ(StageByte(stage, 0), on ? 1 : 0) << stage;
        EXPECT_EQ(StoredStage(stage, "StageActive"), on ? 1 : 0) << stage;
        EXPECT_EQ(Find<QAbstractButton>(kStageEnablePrefix, stage)->isChecked(), on) << stage;
        EXPECT_EQ(Find(kStageRowPrefix, stage)->isEnabled(), on) << stage;
        // Only the stage left on is locked; the others may come back.
        EXPECT_EQ(Find(kStageEnablePrefix, stage)->isEnabled(), !on) << stage;
    }
    // Even asked directly, the last stage stays on and nothing is written.
    const std::vector<uint8_t> before = sim_->bus->Mouse().ParameterArea();
    MouseStagePanel::Of(*page)->OnEnableChanged(next, false);
    EXPECT_EQ(sim_->bus->Mouse().ParameterArea(), before);
    EXPECT_TRUE(Find<QAbstractButton>(kStageEnablePrefix, next)->isChecked());
}

TEST_F(MousePage, TheBarsRecoilTabOpensTheShootingPatternEditor) {
    // Only the mouse's bar offers the tab; clicking it shows the editor's place.
    auto* tab = Find<QAbstractButton>(QStringLiteral("shoot_Op_tab"));
    ASSERT_TRUE(tab->isVisible());
    CDevicePageUI* keyboardPage = wnd->PageOfFamily(kFamilyKeyboard);
    ASSERT_NE(keyboardPage, nullptr);
    // No keyboard came: its page is built on request.
    ASSERT_TRUE(wnd->EnsurePageBuilt(test::kKeyboardEntry));
    QWidget* other = ui::FindSubControlByName(keyboardPage, QStringLiteral("shoot_Op_tab"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isVisibleTo(keyboardPage)) << "the keyboard has no shooting patterns";
    Click(tab);
    EXPECT_TRUE(Find(QStringLiteral("shoot_editor_place"))->isVisible());
    EXPECT_TRUE(tab->isChecked());
}

TEST_F(MousePage, AReportRateOptionIsSentAndSaved) {
    for (int option : {3, 0, 4}) {
        Click(Find(kMouseRateOptionPrefix, option));
        EXPECT_EQ(BlockByte(mouse::kReportRateByte), option);
        EXPECT_EQ(mouse->ReportRateOption(), option);
        EXPECT_EQ(Stored("ReportStages")["StageActive"].asInt(), option);
    }
}

TEST_F(MousePage, PointerSettingsAreSavedAndNeverSent) {
    ASSERT_TRUE(page->SelectTab(kFunctionSwitchName, kPointerTab));
    const std::vector<uint8_t> before = sim_->bus->Mouse().ParameterArea();
    Find<QAbstractSlider>(kPointerSpeedSlider)->setValue(7);
    Find<QAbstractSlider>(kDoubleClickSlider)->setValue(650);
    Find<QAbstractSlider>(kScrollLinesSlider)->setValue(5);
    const int precision = Find<QAbstractButton>(kPointerPrecisionCheck)->isChecked() ? 0 : 1;
    Click(Find(kPointerPrecisionCheck));

    const MousePointerValues held = MousePointerValues::From(mouse->SystemSettings());
    EXPECT_EQ(held.pointerSpeed, 7);
    EXPECT_EQ(held.doubleClickTime, 650);
    EXPECT_EQ(held.wheelLines, 5);
    EXPECT_EQ(held.pointerPrecision, precision);
    const Json::Value system = Stored("SystemStages");
    EXPECT_EQ(system["MouseSpeed"].asInt(), 7);
    EXPECT_EQ(system["DoubleClickTime"].asInt(), 650);
    EXPECT_EQ(system["WheelScorlllinse"].asInt(), 5);
    EXPECT_EQ(system["PointerPrecision"].asInt(), precision);

    // Scrolling by page leaves no lines to choose; the report rate is not touched.
    const uint32_t rate = mouse->SystemSettings().words[2] >> 16;
    ASSERT_FALSE(Find<QAbstractButton>(kScrollPageCheck)->isChecked());
    Click(Find(kScrollPageCheck));
    EXPECT_EQ(MousePointerValues::From(mouse->SystemSettings()).scrollPage, 1);
    EXPECT_FALSE(Find(kScrollLinesSlider)->isEnabled());
    EXPECT_EQ(mouse->SystemSettings().words[2] >> 16, rate);
    EXPECT_EQ(sim_->bus->Mouse().ParameterArea(), before) << "nothing reached the mouse";
}

TEST_F(MousePage, AStageColourComesThroughThePalette) {
    const auto choose = [this](int stage, const char* button, const char* r, const char* g,
                               const char* b) {
        QTimer::singleShot(0, [=] {
            auto* palette = qobject_cast<CColorSelectWnd*>(QApplication::activeModalWidget());
            ASSERT_NE(palette, nullptr);
            for (const auto& [name, text] :
                 {std::pair{"color_edit_r", r}, {"color_edit_g", g}, {"color_edit_b", b}}) {
                auto* edit = palette->findChild<QLineEdit*>(QLatin1String(name));
                ASSERT_NE(edit, nullptr);
                edit->setText(QLatin1String(text));
                ui::SendNotify(edit, ui::notify_type::kKillFocus);
            }
            auto* close = palette->findChild<QWidget*>(QLatin1String(button));
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
        });
        Click(Find(kStageColourPrefix, stage));
    };
    choose(2, "okbtn", "16", "32", "48");
    EXPECT_EQ(StageByte(2, 6), 16);
    EXPECT_EQ(StageByte(2, 7), 32);
    EXPECT_EQ(StageByte(2, 8), 48);
    EXPECT_EQ(StoredStage(2, "StageColorB"), 48);
    EXPECT_TRUE(Find(kStageColourPrefix, 2)->styleSheet().contains(QLatin1String("#102030")));

    // Cancelled: the colour stays.
    choose(2, "closebtn", "255", "255", "255");
    EXPECT_EQ(StageByte(2, 6), 16);
    EXPECT_EQ(mouse->GetStages().at(2).red, 16);
}

TEST_F(MousePage, AStageTheMouseRefusesIsReportedAndNotKept) {
    const DpiStage before = mouse->GetStages().at(1);
    // The mouse answers the next block write (command 0x06) with an error status.
    sim_->bus->InjectFault(sim::SimPath::MouseCable, {sim::SimFault::Kind::StatusFE, 1, 0x06});
    QString text;
    bool answered = false;
    test::AnswerNextModal(QStringLiteral("confirm_btn"), &text, &answered);
    MouseStagePanel::Of(*page)->OnSliderChanged(1, before.x + 3);
    EXPECT_SOON(answered);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(mouse->GetStages().at(1), before);
    EXPECT_EQ(StoredStage(1, "StageDPIX"), before.x);
    EXPECT_EQ(Find<QAbstractSlider>(kStageSliderPrefix, 1)->value(), before.x);
}

TEST_F(MousePage, ButtonsOpenInTheKeyEditorExceptTheOnlyLeftButton) {
    KeyEditing* keys = KeyEditing::Of(*page);
    ASSERT_NE(keys, nullptr);
    auto* list = Find<QListWidget>(kMouseButtonListName);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), mouse::kButtonCount);

    // A row of the list opens its button, as a click on the picture does.
    const QRect row = list->visualItemRect(list->item(3));
    test::Reveal(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(keys->SelectedKey(), 3);
    EXPECT_EQ(page->ShownSelectedKey(), 3);
    EXPECT_EQ(list->currentRow(), 3);
    ASSERT_NE(KeyButtonLabels::Of(*page), nullptr);
    EXPECT_EQ(KeyButtonLabels::Of(*page)->Name(3),
              rerov::test::KnownText(QStringLiteral("mouse_key_forward")).toStdString());

    // The left button is held by button 0 alone: it does not open, the user is told why.
    QString text;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* message = top->findChild<QLabel*>(QStringLiteral("MessageText"));
            auto* confirm = top->findChild<QWidget*>(QStringLiteral("confirm_btn"));
            if (!top->isVisible() || message == nullptr || confirm == nullptr) continue;
            text = message->text();
            answer.stop();
            QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
            return;
        }
    });
    answer.start(20);
    keys->SelectKey(0);
    EXPECT_SOON(text == rerov::test::KnownText(QStringLiteral("message_text_6")));
    EXPECT_EQ(keys->SelectedKey(), 3) << "the editor keeps the button it had";
}

}  // namespace
}  // namespace rerov::shell
