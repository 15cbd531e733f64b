// The settings and update window: the language choice, the update rows and their statuses,
// the status line, the updater's relay codes and when the window may close.

#include "shell/settings/set_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/control_base.h"
#include "controls/language_texts.h"
#include "controls/option_ui.h"
#include "controls/skin_setup.h"
#include "shell/language/language_config.h"
#include "shell/settings/doctor_findings_view.h"
#include "shell/settings/update_info_list_item.h"
#include "shell/settings/update_relay.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

class FakeOwner : public SettingsOwner {
  public:
    void OnLanguageChosen(int index) override { chosen.push_back(index); }
    void ClearUpdateBadge() override { ++badgeCleared; }
    void ExitProgram() override { ++exits; }

    std::vector<int> chosen;
    int badgeCleared = 0;
    int exits = 0;
};

// Builds a row with version numbers {1, 1, version}; the tests below expect the shown revision to
// come from these, e.g. Row("Keyboard", 105) shows "V1.0.5" and Row("AP", 107) shows "V1.0.7".
VersionRow Row(const char* name, int version) {
    VersionRow row;
    row.numbers = {1, 1, version};
    row.displayName = QString::fromLatin1(name);
    return row;
}

// Each test gets a shown window at design size with three rows, a fixed date and language index 1.
// Owner, update-time file, clock, language and rows are all set before show(), because start-up
// reads them: it stores the first-open date and starts the wait for the updater.
class SettingsWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // English is applied before the window is built, so the texts it reads at creation are
        // English. TearDown applies it again because some tests switch to lan_cn.xml.
        ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml")));
        // The update progress is shared state that outlives each window. Resetting it stops a
        // transfer state or updateStarted flag left by an earlier test from changing how relays
        // are handled.
        ProgramUpdateProgress() = {};
        wnd = std::make_unique<CSetWnd>();
        ASSERT_TRUE(wnd->Create(QStringLiteral("SetWnd"),
                                QSize(CSetWnd::kDesignWidth, CSetWnd::kDesignHeight)));
        wnd->SetOwner(&owner);
        // The date file lives in this test's temporary directory, so the start-up write never
        // touches a real file.
        wnd->SetUpdateTimeFile(std::filesystem::path(dir.path().toStdString()) /
                               "updatetime.config");
        // With a fixed clock the stored and shown date is always "2024-3-5".
        wnd->SetClock([] { return QDate(2024, 3, 5); });
        // Index 1 is the language the combo must show selected without reporting any choice to the
        // owner.
        wnd->SetLanguageIndex(1);
        wnd->SetVersionRows({Row("Keyboard", 105), Row("Mouse pad", 201), Row("AP", 107)});
        wnd->show();  // "windowinit": the window's start-up
    }
    void TearDown() override {
        // The window goes first, while the owner it points to still exists.
        wnd.reset();
        ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml")));
    }

    // at() throws on an index past the end, so a test that asks for a missing row fails instead of
    // reading past the vector.
    CUpdateInfoListItemUI* RowAt(size_t i) const { return wnd->Rows().at(i); }
    QWidget* Control(const char* name) const { return wnd->FindControl(QLatin1String(name)); }
    QString StatusLine() const {
        return Control("Update_Status_text")->property("text").toString();
    }
    // Puts row `i` into an update that runs: offered, checked, confirmed (status 3).
    void StartUpdateOf(size_t i) {
        // Status 1 offers the row, which allows it to be checked; the confirm click then moves it
        // to status 3.
        RowAt(i)->SetStatus(1);
        RowAt(i)->SetChecked(true, true);
        qobject_cast<QPushButton*>(Control("update_OK_btn"))->click();
        // An ASSERT in a void helper only returns from the helper; the calling test goes on after
        // a failure here.
        ASSERT_EQ(RowAt(i)->Status(), 3);
    }

    // Members are destroyed in reverse order, so the window goes before the owner whose address it
    // holds and before the directory holding its date file.
    QTemporaryDir dir;
    FakeOwner owner;
    std::unique_ptr<CSetWnd> wnd;
};

// Whether all of `widget` is on screen inside its window: shown, and inside every widget
// above it (a layout that gives a list less than its rows need leaves rows outside it or on
// top of each other).
::testing::AssertionResult WhollyShown(const QWidget* widget) {
    // A hidden widget fails at once; its geometry would tell nothing.
    if (!widget->isVisible()) return ::testing::AssertionFailure() << "hidden";
    QRect rect = widget->rect();
    for (const QWidget* w = widget; w->parentWidget() != nullptr; w = w->parentWidget()) {
        // Moves the rectangle into the parent's coordinates. For example, a 50x30 child at (10,
        // 20) in a 100x40 parent covers y 20 to 49, past the parent's last row 39, so the check
        // fails and names both widgets.
        rect.translate(w->pos());
        const QRect parent = w->parentWidget()->rect();
        if (!parent.contains(rect)) {
            return ::testing::AssertionFailure()
                   << w->objectName().toStdString() << " reaches out of "
                   << w->parentWidget()->objectName().toStdString();
        }
    }
    // The walk stops at the top-level window, which has no parent to be held inside.
    return ::testing::AssertionSuccess();
}

TEST_F(SettingsWindow, OpensWithOneRowPerVersionAndTheFirstOpenDateStored) {
    EXPECT_EQ(wnd->objectName(), "SetWnd");
    // The design size from SetUp at the default 96 dpi.
    EXPECT_EQ(wnd->size(), QSize(630, 500));
    ASSERT_EQ(wnd->Rows().size(), 3u);
    EXPECT_EQ(wnd->CountedRows(), 3);
    EXPECT_EQ(RowAt(0)->ProductName(), "Keyboard");
    EXPECT_EQ(RowAt(0)->CurrentRevision(), "V1.0.5");
    EXPECT_EQ(RowAt(2)->CurrentRevision(), "V1.0.7");
    for (CUpdateInfoListItemUI* row : wnd->Rows()) {
        // Before the updater answers, nothing is offered: every row is at rest with its check off.
        EXPECT_EQ(row->Status(), 0);
        EXPECT_FALSE(row->IsCheckEnabled());
    }
    // The date has no zero padding: March 5 is "2024-3-5", and the same date is written to the
    // file.
    EXPECT_EQ(wnd->LastCheckDate(), "2024-3-5");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("updatetime.config"))));
    // Status line 0: the busy ring and "looking for updates".
    EXPECT_EQ(wnd->Status(), kStatusChecking);
    EXPECT_TRUE(Control("update_status_ring")->isVisibleTo(wnd.get()));
    EXPECT_FALSE(Control("update_status_image")->isVisibleTo(wnd.get()));
    EXPECT_EQ(StatusLine(), rerov::test::KnownText(QStringLiteral("GetUpdateInfoText")));
    // The update button stays hidden until a row is checked.
    EXPECT_FALSE(Control("update_fw_and_ap")->isVisibleTo(wnd.get()));
}

// The update rows stack whole in their list, one under the other, at the window's design
// size and scaled: every product can be read at once.
TEST_F(SettingsWindow, EveryUpdateRowIsDrawnWholeAtEveryScale) {
    // This adds a fourth row to the three set in SetUp; the list is tested at its fullest.
    wnd->SetVersionRows({Row("Mouse", 102)});  // four rows: the most the list can have
    ASSERT_EQ(wnd->Rows().size(), 4u);
    // The last 96 brings the window back down after 144, so shrinking must lay the rows out again,
    // not only growing.
    for (int dpi : {96, 144, 96}) {
        SCOPED_TRACE(dpi);
        wnd->SetDpi(dpi);
        // Layout requests are posted events; sending them now applies the new sizes before any
        // geometry is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_EQ(wnd->ShownSection(), kUpdateSection);
        int bottom = 0;
        for (CUpdateInfoListItemUI* row : wnd->Rows()) {
            EXPECT_TRUE(WhollyShown(row));
            // A row taller or shorter than its minimum would mean the list gave it space it did
            // not ask for, or squeezed it.
            EXPECT_EQ(row->height(), row->minimumHeight()) << "squeezed";
            EXPECT_GE(row->y(), bottom) << "on top of the row above";
            // bottom is the lower edge of the row above. If one row is at y 0 and 88 high, the
            // next must start at y 88 or lower.
            bottom = row->y() + row->height();
            auto* name = row->findChild<QWidget*>(QStringLiteral("update_product_name"));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(WhollyShown(name));
        }
        EXPECT_TRUE(WhollyShown(Control("update_tishi_layout")));
    }
}

TEST_F(SettingsWindow, TheTabsShowTheUpdatesOrTheMachineCheck) {
    QWidget* updates = Control("set_update_card");
    QWidget* findings = Control("set_doctor_list");
    EXPECT_EQ(wnd->ShownSection(), kUpdateSection) << "the updates first";
    EXPECT_TRUE(updates->isVisible());
    EXPECT_FALSE(findings->isVisible());
    // The machine-check tab hides the update card and the hint that belongs to it.
    qobject_cast<QPushButton*>(Control("set_doctor_tab"))->click();
    EXPECT_EQ(wnd->ShownSection(), kDoctorSection);
    EXPECT_TRUE(findings->isVisible());
    EXPECT_FALSE(updates->isVisible());
    EXPECT_FALSE(Control("update_tishi_layout")->isVisible()) << "the hint is the updates'";
    qobject_cast<QPushButton*>(Control("set_update_tab"))->click();
    EXPECT_EQ(wnd->ShownSection(), kUpdateSection);
    EXPECT_TRUE(updates->isVisible());
    EXPECT_TRUE(qobject_cast<QPushButton*>(Control("set_update_tab"))->isChecked());
    EXPECT_FALSE(qobject_cast<QPushButton*>(Control("set_doctor_tab"))->isChecked());
    // An index with no section is refused.
    EXPECT_FALSE(wnd->ShowSection(2));
}

// The findings are read whole: at least two long ones at once at either scale, wrapped to
// the list's width with no sideways scrolling, and a scroll bar in the product's dark look.
TEST_F(SettingsWindow, TheMachineChecksFindingsHaveRoomAndADarkScrollBar) {
    auto* list = qobject_cast<QListWidget*>(Control("set_doctor_list"));
    ASSERT_NE(list, nullptr);
    // The check started at start-up finishes asynchronously; waiting for it keeps its result from
    // replacing the findings shown below.
    ASSERT_SOON(!wnd->DoctorFindings()->IsRunning());
    const std::string longText =
        "the udev rules of the devices are not installed: only root may open the devices, so "
        "the program sees none of them when a user starts it";
    const std::string longFix =
        "sudo install -m 644 packaging/linux/70-rerov-ever.rules /etc/udev/rules.d/ && sudo "
        "udevadm control --reload && sudo udevadm trigger --action=change";
    std::vector<doctor::Finding> findings;
    // Six long findings with the same text are more than the list can show at once, so it must
    // scroll vertically.
    for (const char* check : {"udev", "tray", "bus", "sound", "data", "fonts"}) {
        findings.push_back({check, doctor::Severity::Limited, longText, longFix});
    }
    wnd->DoctorFindings()->Show(findings);
    ASSERT_TRUE(wnd->ShowSection(kDoctorSection));
    for (int dpi : {144, 96}) {
        SCOPED_TRACE(dpi);
        wnd->SetDpi(dpi);
        ASSERT_TRUE(WhollyShown(list));
        // The list lays its items out again a moment after the change of scale.
        const auto inView = [list](int i) {
            // An item counts as in view only if its whole rectangle is inside the viewport, not
            // just a part of it.
            return list->viewport()->rect().contains(list->visualItemRect(list->item(i)));
        };
        EXPECT_SOON(inView(0) && inView(1));
        // Wrapping to the list's width leaves nothing to scroll sideways.
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    }
    QScrollBar* bar = list->verticalScrollBar();
    // The bar appears only once the items overflow the viewport, after the layout pass.
    ASSERT_SOON(bar->isVisible());
    const QImage picture = bar->grab().toImage();
    int light = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // qGray gives the pixel's brightness from 0 to 255; any pixel above 0x90 counts
            // against the dark look.
            if (qGray(picture.pixel(x, y)) > 0x90) ++light;
        }
    }
    EXPECT_EQ(light, 0) << "a light scroll bar in a dark window";
}

// No updater answers: after a wait of a few seconds the status line gives up looking and
// says there is no update information, and why, in the language shown.
TEST_F(SettingsWindow, WhenNoUpdaterAnswersTheStatusLineSaysSoAfterAWait) {
    // The default wait must fall between two and ten seconds.
    EXPECT_GE(kUpdaterAnswerWait, std::chrono::seconds(2));
    EXPECT_LE(kUpdaterAnswerWait, std::chrono::seconds(10));
    EXPECT_EQ(wnd->UpdaterAnswerWait(), kUpdaterAnswerWait);
    EXPECT_TRUE(wnd->IsWaitingForUpdater());
    EXPECT_EQ(wnd->Status(), kStatusChecking);

    // A wait of one millisecond makes the timeout fire at once, so the give-up path runs without a
    // real delay.
    wnd->SetUpdaterAnswerWait(std::chrono::milliseconds(1));
    ASSERT_SOON(wnd->Status() == kStatusNoUpdateInfo);
    EXPECT_TRUE(wnd->NoUpdaterAnswered());
    EXPECT_FALSE(wnd->IsWaitingForUpdater());
    // The state's own text, and the reason in words after it.
    const QString noInformation = rerov::test::KnownText(QStringLiteral("NoUpdateInfoText"));
    EXPECT_TRUE(StatusLine().startsWith(noInformation)) << StatusLine().toStdString();
    // More than ten characters beyond the state's text shows that a reason follows it, not just
    // spacing.
    EXPECT_GT(StatusLine().size(), noInformation.size() + 10) << StatusLine().toStdString();
    // update_no_updater is a template: arg() puts the state's text into its lowest-numbered
    // placeholder.
    EXPECT_EQ(StatusLine(),
              rerov::test::KnownText(QStringLiteral("update_no_updater")).arg(noInformation));
    EXPECT_FALSE(Control("update_status_ring")->isVisibleTo(wnd.get()));
    EXPECT_TRUE(Control("update_status_image")->isVisibleTo(wnd.get()));
    EXPECT_EQ(owner.badgeCleared, 0) << "nothing says the products are up to date";

    // The Chinese texts are loaded, the controls retranslated, then a LanguageChange is sent. The
    // composed line must be rebuilt from the new texts, since no single key holds it.
    ASSERT_TRUE(ui::LanguageTexts::Instance().Load(QStringLiteral("lan_cn.xml")));
    ui::LanguageTexts::Retranslate(wnd.get());
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(wnd.get(), &change);
    // The expected text is read straight from the language file, apart from the window's own
    // lookup.
    const QHash<QString, QString> cn = rerov::test::SkinTexts("lan_cn.xml");
    EXPECT_EQ(StatusLine(), cn.value("update_no_updater").arg(cn.value("NoUpdateInfoText")));
    EXPECT_TRUE(StatusLine().startsWith(cn.value("NoUpdateInfoText")));
}

TEST_F(SettingsWindow, AnUpdaterThatAnswersInTimeEndsTheWait) {
    StartUpdateOf(0);
    // A progress relay (code 4) for the current row keeps the window open, and any answer from the
    // updater ends the wait.
    EXPECT_FALSE(wnd->Relay(4, 10));
    EXPECT_FALSE(wnd->IsWaitingForUpdater());
    EXPECT_EQ(wnd->Status(), kStatusChecking);
    EXPECT_FALSE(wnd->NoUpdaterAnswered());
}

TEST_F(SettingsWindow, AnUpdaterThatAnswersAfterTheWaitStillWins) {
    wnd->SetUpdaterAnswerWait(std::chrono::milliseconds(1));
    ASSERT_SOON(wnd->Status() == kStatusNoUpdateInfo);
    // The last product's update, then its end: nothing is left, so all is up to date.
    for (CUpdateInfoListItemUI* row : wnd->Rows()) row->SetStatus(7);
    RowAt(2)->SetStatus(1);
    RowAt(2)->SetChecked(true, true);
    qobject_cast<QPushButton*>(Control("update_OK_btn"))->click();
    ASSERT_EQ(RowAt(2)->Status(), 3);
    // Code 1 ends the current row's update. With nothing left, it returns true and the status line
    // moves from "no update information" to "up to date".
    EXPECT_TRUE(wnd->Relay(1, 0));
    EXPECT_EQ(wnd->Status(), kStatusUpToDate);
    EXPECT_FALSE(wnd->NoUpdaterAnswered());
    EXPECT_EQ(StatusLine(), rerov::test::KnownText(QStringLiteral("UpdateIsLastText")) +
                                QStringLiteral("2024-3-5"));
}

TEST_F(SettingsWindow, TheLanguageComboListsTheLanguagesAndReportsEveryChoice) {
    auto* combo = qobject_cast<QComboBox*>(Control("Language_combox_info"));
    ASSERT_NE(combo, nullptr);
    const LanguageList languages = ReadLanguageList();
    ASSERT_EQ(combo->count(), static_cast<int>(languages.size()));
    for (int i = 0; i < combo->count(); ++i) {
        // Each entry shows the language's text for its key, not the key itself.
        EXPECT_EQ(combo->itemText(i),
                  rerov::test::KnownText(languages[static_cast<size_t>(i)].textKey));
    }
    EXPECT_EQ(combo->currentIndex(), 1) << "the main window's language, selected silently";
    EXPECT_TRUE(owner.chosen.empty());
    // A pick of another language, as the combo reports it: the index changes, then
    // "activated".
    combo->setCurrentIndex(0);
    // Changing the index alone reports nothing; only the activated signal reaches the owner, here
    // exactly once.
    emit combo->activated(0);
    EXPECT_EQ(owner.chosen, std::vector<int>{0});
    // The language already chosen, picked again: only "activated"; still reported once.
    emit combo->activated(0);
    EXPECT_EQ(owner.chosen, (std::vector<int>{0, 0}));
    EXPECT_EQ(wnd->LanguageIndex(), 0);
}

TEST(UpdateRow, EachStatusHasItsTextColoursAndParts) {
    ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml")));
    // One row per status 0 to 8: the text key, whether the progress part and the done part show,
    // whether the check can be used, and the text colour as 0xAARRGGBB.
    const struct {
        int status;
        const char* key;
        bool progress;
        bool done;
        bool check;
        quint32 colour;
    } cases[] = {
        {0, "LessUpdateText", false, false, false, 0xFF666666},
        {1, "NeedUpdateText", false, false, true, 0xFF0099FF},
        {2, "NeedUpdateText", false, false, true, 0xFF0099FF},
        {3, "DownloadWaitText", false, false, false, 0xFF0078C8},
        {4, "DownloadIngText", true, false, false, 0xFF0078C8},
        {5, "DownloadOkText", false, true, false, 0xFF0078C8},
        {6, "UpdateIngText", true, false, false, 0xFF0078C8},
        {7, "UpdateOkText", false, false, false, 0xFF666666},
        {8, "UpdateFailText", false, false, true, 0xFF0099FF},
    };
    // A bare row outside any window, so the row's own behaviour is checked.
    CUpdateInfoListItemUI row;
    EXPECT_EQ(row.GetClass(), "UpdateInfoListItemUI");
    for (const auto& c : cases) {
        row.SetStatus(c.status);
        EXPECT_EQ(row.Status(), c.status);
        const auto* text = row.findChild<ui::CControlUI*>(QStringLiteral("update_status_text"));
        EXPECT_EQ(text->GetText(), rerov::test::KnownText(QLatin1String(c.key))) << c.status;
        // This catches a text that falls back to its key because the language file has no entry
        // for it.
        EXPECT_NE(text->GetText(), QLatin1String(c.key)) << "the language has the text";
        EXPECT_EQ(row.findChild<QWidget*>(QStringLiteral("update_status_ing"))->isVisibleTo(&row),
                  c.progress)
            << c.status;
        EXPECT_EQ(row.findChild<QWidget*>(QStringLiteral("update_status_ok"))->isVisibleTo(&row),
                  c.done)
            << c.status;
        EXPECT_EQ(row.IsCheckEnabled(), c.check) << c.status;
        EXPECT_EQ(row.StatusTextColour(), c.colour) << c.status;
        // The look table gives each status the same text key the row shows.
        EXPECT_EQ(UpdateRowLookOf(c.status)->textKey, std::string(c.key));
    }
    // An offered row whose option is turned off shows the darker colour of its status.
    row.SetStatus(1);
    row.SetCheckEnabled(false);
    // A turned-off check changes status 1's colour from 0xFF0099FF to 0xFF0078C8, the colour used
    // for statuses 3 to 6.
    EXPECT_EQ(row.StatusTextColour(), 0xFF0078C8u);
    // Out of range: ignored.
    row.SetStatus(9);
    row.SetStatus(-1);
    // 9 and -1 lie outside 0 to 8, so the row keeps status 1.
    EXPECT_EQ(row.Status(), 1);
}

TEST(UpdateRow, RevisionsAndProgressShowAsText) {
    CUpdateInfoListItemUI row;
    auto* newRev = row.findChild<ui::CControlUI*>(QStringLiteral("updateRev"));
    row.SetNewRevision(QStringLiteral("V1.0.6"));
    EXPECT_TRUE(newRev->isVisibleTo(&row));
    EXPECT_EQ(row.NewRevision(), "V1.0.6");
    row.SetNewRevision(QString());
    // An empty string hides the new-revision text instead of showing a blank one.
    EXPECT_FALSE(newRev->isVisibleTo(&row)) << "an empty new revision is hidden";
    row.SetProgress(45);
    EXPECT_EQ(row.Progress(), 45);
    // Progress is shown as the number followed by a percent sign.
    EXPECT_EQ(row.findChild<ui::CControlUI*>(QStringLiteral("update_progress_value"))->GetText(),
              "45%");
}

TEST_F(SettingsWindow, CheckingARowOffersTheUpdateButtonAndConfirmingStartsIt) {
    // Statuses 1 and 2 both offer an update; row 2 stays at rest.
    RowAt(0)->SetStatus(1);
    RowAt(1)->SetStatus(2);
    auto* check = RowAt(0)->findChild<QCheckBox*>(QStringLiteral("check_name_select"));
    QWidget* update = Control("update_fw_and_ap");
    // The click lands eight pixels in from the checkbox's left edge, halfway down.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    ASSERT_TRUE(RowAt(0)->IsChecked());
    EXPECT_TRUE(update->isVisibleTo(wnd.get()));
    EXPECT_TRUE(update->isEnabled());
    // Unchecking the only checked row hides the update button and disables it again.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));
    EXPECT_FALSE(update->isVisibleTo(wnd.get()));
    EXPECT_FALSE(update->isEnabled());

    RowAt(0)->SetChecked(true, true);
    auto* tab = qobject_cast<ui::CTabLayoutUI*>(Control("get_update_tab_layout"));
    qobject_cast<QPushButton*>(update)->click();
    // The update button does not start anything; it opens page 1 of the tab layout, where the
    // choice is confirmed.
    EXPECT_EQ(tab->GetCurSel(), 1) << "the confirmation page";
    qobject_cast<QPushButton*>(Control("update_OK_btn"))->click();
    EXPECT_EQ(RowAt(0)->Status(), 3) << "checked and offered: waits for its download";
    EXPECT_EQ(RowAt(1)->Status(), 2) << "offered, not checked: stays";
    EXPECT_FALSE(RowAt(1)->IsCheckEnabled()) << "and cannot be added any more";
    EXPECT_EQ(RowAt(2)->Status(), 0);
    EXPECT_FALSE(update->isEnabled());
    // The shared progress records that an update began.
    EXPECT_TRUE(ProgramUpdateProgress().updateStarted);
    EXPECT_EQ(tab->GetCurSel(), 0);
    // The first confirmed row becomes the current row, the one later relays act on.
    EXPECT_EQ(wnd->CurrentRow(), RowAt(0));
    // A picture for people to look at: a row waiting, one no longer to be chosen.
    QDir().mkpath(QStringLiteral(REROV_SCREENSHOT_DIR));
    EXPECT_TRUE(wnd->SaveScreenshot(QStringLiteral(REROV_SCREENSHOT_DIR "/settings_window.png")));
}

TEST_F(SettingsWindow, ProgressAndFailuresChangeOnlyTheCurrentRow) {
    StartUpdateOf(1);
    // The progress goes only to the current row, row 1; row 0 keeps 0.
    EXPECT_FALSE(wnd->Relay(4, 45)) << "a running update keeps the window open";
    EXPECT_EQ(RowAt(1)->Progress(), 45);
    EXPECT_EQ(RowAt(0)->Progress(), 0);
    // Code 2 counts only while a transfer runs (state neither 0 nor 1).
    EXPECT_FALSE(wnd->Relay(2, 0));
    EXPECT_EQ(RowAt(1)->Status(), 3);
    // 5 is neither 0 nor 1, so the transfer counts as running.
    ProgramUpdateProgress().transferState = 5;
    EXPECT_TRUE(wnd->Relay(2, 0)) << "failed: nothing runs any more, so the window closes";
    // Status 8 is a failure; the current row is cleared, so no further relay reaches this row.
    EXPECT_EQ(RowAt(1)->Status(), 8);
    EXPECT_EQ(wnd->CurrentRow(), nullptr);
}

TEST_F(SettingsWindow, AGivenUpTransferFailsTheRowAndResetsTheState) {
    StartUpdateOf(0);
    // Code 3 fails the row, sets the transfer state to -1 and returns true, since nothing runs any
    // more.
    EXPECT_TRUE(wnd->Relay(3, 0));
    EXPECT_EQ(RowAt(0)->Status(), 8);
    EXPECT_TRUE(RowAt(0)->IsCheckEnabled()) << "a failed row can be chosen again";
    EXPECT_EQ(ProgramUpdateProgress().transferState, -1);
}

TEST_F(SettingsWindow, AFinishedRowTakesItsNewRevisionAndTheLastOneEndsTheUpdate) {
    RowAt(0)->SetNewRevision(QStringLiteral("V1.0.6"));
    RowAt(1)->SetNewRevision(QStringLiteral("V2.0.2"));
    RowAt(0)->SetStatus(1);
    RowAt(1)->SetStatus(1);
    RowAt(0)->SetChecked(true, true);
    RowAt(1)->SetChecked(true, true);
    qobject_cast<QPushButton*>(Control("update_OK_btn"))->click();
    // A transfer state other than 0, which the finish of row 0 must reset to 0.
    ProgramUpdateProgress().transferState = 3;

    EXPECT_FALSE(wnd->Relay(1, 0)) << "the second row still waits";
    EXPECT_EQ(RowAt(0)->Status(), 7);
    // On finishing, the new revision becomes the current one and is then cleared, and the check is
    // cleared too.
    EXPECT_EQ(RowAt(0)->CurrentRevision(), "V1.0.6");
    EXPECT_TRUE(RowAt(0)->NewRevision().isEmpty());
    EXPECT_FALSE(RowAt(0)->IsChecked());
    EXPECT_EQ(ProgramUpdateProgress().transferState, 0);
    EXPECT_EQ(wnd->Status(), kStatusChecking) << "not yet decided";
    // The next confirmed row becomes current without another click.
    EXPECT_EQ(wnd->CurrentRow(), RowAt(1));

    // The last confirmed row finishing lets the window close.
    EXPECT_TRUE(wnd->Relay(1, 0));
    EXPECT_EQ(RowAt(1)->Status(), 7);
    EXPECT_EQ(RowAt(1)->CurrentRevision(), "V2.0.2");
    // The program's row never updated: it can be chosen, and the status line says so.
    EXPECT_TRUE(RowAt(2)->IsCheckEnabled());
    // Row 2 can still be updated, so the line says updates were found and the owner's badge stays.
    EXPECT_EQ(wnd->Status(), kStatusUpdatesFound);
    EXPECT_EQ(owner.badgeCleared, 0);
}

TEST_F(SettingsWindow, WhenNothingIsLeftTheStatusLineSaysUpToDateWithTheDate) {
    // A window with one row: the update of that row finishing leaves nothing to do.
    CSetWnd single;
    ASSERT_TRUE(single.Create(QStringLiteral("SetWnd"), QSize(630, 500)));
    single.SetOwner(&owner);
    single.SetUpdateTimeFile(std::filesystem::path(dir.path().toStdString()) / "single.config");
    single.SetClock([] { return QDate(2024, 3, 5); });
    single.SetVersionRows({Row("Keyboard", 105)});
    single.show();
    CUpdateInfoListItemUI* row = single.Rows().at(0);
    row->SetStatus(1);
    row->SetChecked(true, true);
    qobject_cast<QPushButton*>(single.FindControl(QStringLiteral("update_OK_btn")))->click();
    // Finishing the only row leaves nothing running and nothing offered.
    EXPECT_TRUE(single.Relay(1, 0));
    EXPECT_EQ(single.Status(), kStatusUpToDate);
    // Only reaching "up to date" clears the badge, once here.
    EXPECT_EQ(owner.badgeCleared, 1) << "the update badge of \"setbtn\" goes";
    auto* text = single.FindControl(QStringLiteral("Update_Status_text"));
    EXPECT_EQ(
        text->property("text").toString(),
        rerov::test::KnownText(QStringLiteral("UpdateIsLastText")) + QStringLiteral("2024-3-5"));
    EXPECT_FALSE(single.FindControl(QStringLiteral("update_status_ring"))->isVisibleTo(&single));
    EXPECT_TRUE(single.FindControl(QStringLiteral("update_status_image"))->isVisibleTo(&single));
}

TEST_F(SettingsWindow, TheComposedStatusLineFollowsALanguageChange) {
    // Sets the status line directly, without any row finishing.
    wnd->SetStatus(kStatusUpToDate);
    const QString english = StatusLine();
    ASSERT_TRUE(english.endsWith(QStringLiteral("2024-3-5")));
    ASSERT_TRUE(ui::LanguageTexts::Instance().Load(QStringLiteral("lan_cn.xml")));
    ui::LanguageTexts::Retranslate(wnd.get());
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(wnd.get(), &change);
    EXPECT_EQ(StatusLine(), rerov::test::KnownText(QStringLiteral("UpdateIsLastText")) +
                                QStringLiteral("2024-3-5"));
    EXPECT_NE(StatusLine(), english);
    // The rows are retranslated too: status 0's text now comes from the Chinese file.
    EXPECT_EQ(RowAt(0)->findChild<ui::CControlUI*>(QStringLiteral("update_status_text"))->GetText(),
              rerov::test::KnownText(QStringLiteral("LessUpdateText")));
    // The badge is cleared when the status is set and again when the language change shows the
    // same status anew.
    EXPECT_EQ(owner.badgeCleared, 2) << "status 4 shown again";
}

TEST_F(SettingsWindow, ARelayWithoutACurrentRowChangesNothingButClosesTheWindow) {
    for (int code = 1; code <= 4; ++code) {
        // SetUp is called again to get a fresh window for each code; assigning the new window
        // destroys the old one.
        SetUp();
        // 7 is a marker: a relay with no current row must leave the shared transfer state
        // untouched.
        ProgramUpdateProgress().transferState = 7;
        // Nothing was confirmed, so there is no current row; each code from 1 to 4 returns true
        // and hides the window.
        EXPECT_TRUE(wnd->Relay(code, 60)) << code;
        for (CUpdateInfoListItemUI* row : wnd->Rows()) {
            EXPECT_EQ(row->Status(), 0) << code;
            EXPECT_EQ(row->Progress(), 0) << code;
        }
        EXPECT_EQ(ProgramUpdateProgress().transferState, 7) << code;
        EXPECT_FALSE(wnd->isVisible()) << code;
    }
}

TEST_F(SettingsWindow, ItRefusesToCloseWhileAnUpdateRunsButAtRestItCloses) {
    // Rows at rest (status 0) do not hold the window.
    EXPECT_FALSE(wnd->IsUpdateRunning());
    StartUpdateOf(0);
    // Statuses 3 to 6 are the running ones: waiting for the download, downloading, downloaded and
    // updating.
    for (int status : {3, 4, 5, 6}) {
        RowAt(0)->SetStatus(status);
        QTest::mouseClick(Control("closebtn"), Qt::LeftButton);
        EXPECT_TRUE(wnd->isVisible()) << status;
        // close() returns false when the close event is ignored, so a close requested from code is
        // refused the same way as a click.
        EXPECT_FALSE(wnd->close()) << "a close asked by the program is swallowed too";
        EXPECT_TRUE(wnd->isVisible()) << status;
    }
    // Status 7, finished, no longer holds the window, so the close button hides it.
    RowAt(0)->SetStatus(7);
    QTest::mouseClick(Control("closebtn"), Qt::LeftButton);
    EXPECT_FALSE(wnd->isVisible());
    // Closing the settings window does not ask the owner to end the program.
    EXPECT_EQ(owner.exits, 0);
}

TEST_F(SettingsWindow, TheHintGoesAndLaterClosesAtRest) {
    QWidget* hint = Control("update_tishi_layout");
    ASSERT_TRUE(hint->isVisibleTo(wnd.get()));
    // Dismissing the hint hides it without changing the window's size.
    qobject_cast<QPushButton*>(Control("set_in_update_wnd_btn"))->click();
    EXPECT_FALSE(hint->isVisibleTo(wnd.get()));
    EXPECT_EQ(wnd->size(), QSize(630, 500));
    // The later button closes the window when no update is running.
    qobject_cast<QPushButton*>(Control("laterbtn"))->click();
    EXPECT_FALSE(wnd->isVisible());
}

TEST_F(SettingsWindow, TheDpiScalesTheWindowAndUnknownDpisFallBackTo96) {
    wnd->SetDpi(144);
    EXPECT_EQ(wnd->Dpi(), 144);
    // 144 / 96 = 1.5, so 630 x 500 becomes 945 x 750.
    EXPECT_EQ(wnd->size(), QSize(945, 750));
    EXPECT_DOUBLE_EQ(wnd->ContentScale(), 1.5);
    // 100 is not a known dpi, so it falls back to 96 and the design size.
    wnd->SetDpi(100);
    EXPECT_EQ(wnd->Dpi(), 96);
    EXPECT_EQ(wnd->size(), QSize(630, 500));
    wnd->SetDpi(192);
    // 192 / 96 = 2, so the window doubles to 1260 x 1000.
    EXPECT_EQ(wnd->size(), QSize(1260, 1000));
    EXPECT_EQ(RowAt(0)->height(), 88) << "rows scale with the window";
}

}  // namespace
}  // namespace rerov::shell

namespace rerov::shell {
namespace {

// The machine check's findings in the settings window: each finding that costs something is a
// row with its fix, coloured by what it costs; nothing found is one row that says so.
TEST_F(SettingsWindow, TheMachineCheckListsWhatIsWrongWithItsFix) {
    auto* list = qobject_cast<QListWidget*>(Control("set_doctor_list"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(wnd->DoctorFindings(), nullptr);
    // The run the window started at its start-up ends and replaces "checking".
    ASSERT_SOON(list->count() > 0 && list->item(0)->text() != rerov::test::KnownText(QStringLiteral(
                                                                  "set_doctor_checking")));

    // Three findings: the one marked Ok costs nothing and gets no row.
    wnd->DoctorFindings()->Show({
        {"display", doctor::Severity::Ok, "X server :0", ""},
        {"tray", doctor::Severity::Limited, "no system tray", "turn on the tray"},
        {"hidraw-access", doctor::Severity::Fatal, "the keyboard may not be opened",
         "sudo udevadm"},
    });
    ASSERT_EQ(list->count(), 2);
    // A row's text is the finding, a newline, two spaces, an arrow and the fix; the tooltip holds
    // the fix alone.
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("no system tray\n  → turn on the tray"));
    EXPECT_EQ(list->item(0)->toolTip(), QStringLiteral("turn on the tray"));
    // Each row keeps the name of its check in Qt::UserRole.
    EXPECT_EQ(list->item(1)->data(Qt::UserRole).toString(), QStringLiteral("hidraw-access"));
    // Limited and Fatal findings are drawn in different colours.
    EXPECT_NE(list->item(0)->foreground().color(), list->item(1)->foreground().color());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::NoSelection);

    // With only an Ok finding, the list shows one row saying all is well.
    wnd->DoctorFindings()->Show({{"display", doctor::Severity::Ok, "X server :0", ""}});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), rerov::test::KnownText(QStringLiteral("set_doctor_all_well")));
}

}  // namespace
}  // namespace rerov::shell
