// Device pages built late: a family's page gets its content when its device first arrives,
// once; until then the window's page-wide work (language, content scale, activation, the
// tray, the entries' timers) reaches the page's device object only, and the page built
// afterwards shows the language and the scale of its time.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <utility>
#include <vector>

#include "controls/control_base.h"
#include "controls/control_timers.h"
#include "controls/language_texts.h"
#include "controls/skin_setup.h"
#include "device_host/device_option_ui.h"
#include "device_link/entry_timers.h"
#include "editors/lighting/light_control_ui.h"
#include "pages/device_page.h"
#include "shell/language/language_store.h"
#include "sim/mousepad_model.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell::test {
namespace {

// Positions in DefaultData/Language.config.
constexpr int kChinese = 0;
constexpr int kEnglish = 1;
// The pad's lighting mode in the first block of its parameter area.
constexpr size_t kPadModeByte = 1;

// A monitor the window fits at its design size, and one it fits at 1.5 times that.
const QRect kDesignMonitor(0, 0, 1366, 768);
const QRect kLargeMonitor(0, 0, 1600, 1000);

class LatePage : public OwnDataFolder, public MainWindow {
  protected:
    void TearDown() override {
        // The other tests start in English, with nothing remembered.
        if (wnd != nullptr) wnd->ApplyLanguage(kEnglish);
        LanguageStore().Clear();
        ui::ApplyLanguage(QStringLiteral("lan_en.xml"));
        MainWindow::TearDown();
    }

    bool Built(int entry) const { return wnd->PageOfEntry(entry)->IsBuilt(); }
    CDevicePageUI* Pad() const { return wnd->PageOfEntry(kPadEntry); }

    // The lighting editor's mode list on the pad's page.
    QComboBox* PadModes() const { return Pad()->findChild<QComboBox*>("light_combo_modeSelect"); }
    int PadMode() const { return sim.bus->MousePad().Snapshot().parameters.at(kPadModeByte); }

    void PlugPadAndWaitReady() {
        sim.Plug(sim::SimPath::MousePad);
        ASSERT_SOON(EntryState(kPadEntry).pageVisible);
        ASSERT_SOON(EntryState(kPadEntry).ready);
    }

    // The size limits of every control of `page` in its window but those in its device
    // picture (which the picture scales to its room), in the order the page made them.
    static std::vector<std::pair<QString, QSize>> Limits(CDevicePageUI* page) {
        std::vector<std::pair<QString, QSize>> limits;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            if (widget->window() != page->window() || InAPicture(page, widget)) continue;
            const QString name = QString::fromLatin1(widget->metaObject()->className()) + ' ' +
                                 widget->objectName() + " in " +
                                 widget->parentWidget()->objectName();
            limits.emplace_back(name + " min", widget->minimumSize());
            limits.emplace_back(name + " max", widget->maximumSize());
        }
        return limits;
    }
    static bool InAPicture(const CDevicePageUI* page, const QWidget* widget) {
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != page;
             up = up->parentWidget()) {
            const auto* control = qobject_cast<const ui::CControlUI*>(up);
            if (control != nullptr && control->ScalesChildren()) return true;
        }
        return false;
    }
    // True when `late` has the limits `early` has, control by control.
    static ::testing::AssertionResult SameLimits(
        const std::vector<std::pair<QString, QSize>>& early,
        const std::vector<std::pair<QString, QSize>>& late) {
        if (early.size() != late.size()) {
            return ::testing::AssertionFailure()
                   << early.size() / 2 << " controls early, " << late.size() / 2 << " late";
        }
        for (size_t i = 0; i < early.size(); ++i) {
            if (early[i] == late[i]) continue;
            return ::testing::AssertionFailure()
                   << late[i].first.toStdString() << " is " << late[i].second.width() << "x"
                   << late[i].second.height() << ", built early " << early[i].second.width() << "x"
                   << early[i].second.height();
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(LatePage, APageIsBuiltOnItsDevicesFirstArrivalOnceAndDrivesTheDevice) {
    ASSERT_TRUE(DataFolderValid());
    for (int i = 0; i < wnd->EntryCount(); ++i) EXPECT_FALSE(Built(i)) << "entry " << i;
    EXPECT_TRUE(wnd->findChildren<lighting::CLightControlUI*>().isEmpty());

    PlugPadAndWaitReady();
    EXPECT_FALSE(Built(kMouseEntry)) << "only the page of the device that came";
    EXPECT_FALSE(Built(kKeyboardEntry));
    ASSERT_NE(Pad()->Editors(), nullptr);
    const QPointer<lighting::CLightControlUI> editor = Pad()->Editors()->LightEditor();
    ASSERT_NE(editor, nullptr);

    // The user picks a mode in the late page: it reaches the pad.
    QComboBox* modes = PadModes();
    ASSERT_NE(modes, nullptr);
    const int mode = PadMode() == 3 ? 8 : 3;
    modes->setCurrentIndex(mode);  // as the user's pick, it notifies
    EXPECT_SOON(PadMode() == mode);

    // The pad comes again: its page is not built a second time.
    sim.Unplug(sim::SimPath::MousePad);
    ASSERT_SOON(!EntryState(kPadEntry).connected && !EntryState(kPadEntry).shown);
    PlugPadAndWaitReady();
    EXPECT_EQ(Pad()->Editors()->LightEditor(), editor.data());
    EXPECT_EQ(Pad()->findChildren<lighting::CLightControlUI*>().size(), 1);
    // One route per control: a pick is committed once and still arrives.
    const int again = mode == 3 ? 8 : 3;
    PadModes()->setCurrentIndex(again);
    EXPECT_SOON(PadMode() == again);
}

TEST_F(LatePage, ThePagesWorkBeforeItsBuiltTouchesNoContentAndItComesInTheLanguageAndScaleShown) {
    ASSERT_TRUE(DataFolderValid());
    ui::KillControlTimer(wnd, kTimerMonitorFit);  // a late start-up fit would undo the ones below
    const QHash<QString, QString> cn = rerov::test::SkinTexts("lan_cn.xml");
    ASSERT_EQ(wnd->LanguageIndex(), kEnglish);
    // The pad's page as every page was before: built at the design scale, in a window of its
    // own (no start-up, no scan: it never shows).
    CMainWnd early(sim.backend);
    ASSERT_TRUE(early.Create(QStringLiteral("early"), QSize(800, 572)));
    early.CreateDevicePages();
    ASSERT_TRUE(early.EnsurePageBuilt(kPadEntry));
    const auto designLimits = Limits(early.PageOfEntry(kPadEntry));

    // What the window does to every page, while none is built.
    wnd->OnLanguageChosen(kChinese);
    wnd->OnTrayLeftClick();  // into the tray: the power reads hold
    wnd->OnTrayLeftClick();  // and back, fitted to the test's screen
    wnd->FitToMonitor(kLargeMonitor);
    early.FitToMonitor(kLargeMonitor);
    for (int i = 0; i < wnd->EntryCount(); ++i) {
        // The entries' own timers of a device that never came.
        for (int timer : {kTimerLightFrame, kTimerPowerStatus, kTimerReceiverWatch}) {
            ui::ControlTimerEvent event(timer);
            QCoreApplication::sendEvent(wnd->Entry(i), &event);
        }
    }
    ASSERT_SOON(wnd->isVisible());
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < wnd->EntryCount(); ++i) EXPECT_FALSE(Built(i)) << "entry " << i;

    PlugPadAndWaitReady();
    // Its texts are in the language chosen before it was built...
    QComboBox* modes = PadModes();
    ASSERT_NE(modes, nullptr);
    const QString modeKey = modes->itemData(0).toString();
    ASSERT_FALSE(modeKey.isEmpty());
    ASSERT_NE(cn.value(modeKey), rerov::test::SkinTexts("lan_en.xml").value(modeKey));
    EXPECT_EQ(modes->itemText(0), cn.value(modeKey));
    // ...and its controls have the sizes of the page built early and scaled since, at this
    // scale and back at the design's.
    const auto largeLimits = Limits(early.PageOfEntry(kPadEntry));
    ASSERT_NE(largeLimits, designLimits) << "nothing to scale";
    EXPECT_TRUE(SameLimits(largeLimits, Limits(Pad())));
    wnd->FitToMonitor(kDesignMonitor);
    early.FitToMonitor(kDesignMonitor);
    EXPECT_TRUE(SameLimits(designLimits, Limits(early.PageOfEntry(kPadEntry))));
    EXPECT_TRUE(SameLimits(designLimits, Limits(Pad())));
}

}  // namespace
}  // namespace rerov::shell::test
