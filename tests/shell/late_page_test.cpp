// Device pages built late: a family's page gets its content when its device first arrives,
// once; until then the window's page-wide work (language, content scale, activation, the
// tray, the entries' timers) reaches the page's device object only, and the page built
// afterwards shows the language and the scale of its time.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

#include "controls/content_scale.h"
#include "controls/control_base.h"
#include "controls/control_timers.h"
#include "controls/language_texts.h"
#include "controls/skin_setup.h"
#include "device_link/entry_timers.h"
#include "editors/lighting/light_control_ui.h"
#include "pages/device_page.h"
#include "shell/device_option_ui.h"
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

// The monitors of the fits below and the content scale the larger one gives.
const QRect kDesignMonitor(0, 0, 1366, 768);
const QRect kLargeMonitor(0, 0, 1600, 1000);
constexpr qreal kLargeScale = 1.5;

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

    // A control in a device picture, which scales it to the picture's room.
    bool InAPicture(const QWidget* widget) const {
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != Pad();
             up = up->parentWidget()) {
            const auto* control = qobject_cast<const ui::CControlUI*>(up);
            if (control != nullptr && control->ScalesChildren()) return true;
        }
        return false;
    }

    // Every control of the pad's page that the window's content scale has reached, with its
    // design minimum size: true when each has the design at `scale` and some are not at 1.
    ::testing::AssertionResult PadScaledBy(qreal scale) const {
        int scaled = 0;
        int changed = 0;
        for (QWidget* widget : Pad()->findChildren<QWidget*>()) {
            const QVariant design = widget->property("_design_minimum");
            if (!design.isValid() || InAPicture(widget)) continue;
            ++scaled;
            const QSize wanted = ui::ScaleSizeLimit(design.toSize(), scale);
            if (widget->minimumSize() != wanted) {
                return ::testing::AssertionFailure()
                       << widget->objectName().toStdString() << " has minimum "
                       << widget->minimumWidth() << "x" << widget->minimumHeight() << ", not "
                       << wanted.width() << "x" << wanted.height();
            }
            if (wanted != design.toSize()) ++changed;
        }
        if (scaled == 0) return ::testing::AssertionFailure() << "no control was scaled";
        if (scale != 1 && changed == 0) {
            return ::testing::AssertionFailure() << "no control has a size to scale";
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
    ui::KillControlTimer(wnd, kTimerMonitorFit);  // a late start-up fit would undo the one below
    const QHash<QString, QString> cn = rerov::test::SkinTexts("lan_cn.xml");
    ASSERT_EQ(wnd->LanguageIndex(), kEnglish);

    // What the window does to every page, while none is built.
    wnd->OnLanguageChosen(kChinese);
    wnd->OnTrayLeftClick();  // into the tray: the power reads hold
    wnd->OnTrayLeftClick();  // and back, fitted to the test's screen
    wnd->FitToMonitor(kLargeMonitor);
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
    // ...and its controls at the window's scale, from their design sizes.
    EXPECT_TRUE(PadScaledBy(kLargeScale));
    wnd->FitToMonitor(kDesignMonitor);
    EXPECT_TRUE(PadScaledBy(1));
}

}  // namespace
}  // namespace rerov::shell::test
