/*
 * Shows and commits the mouse page's pointer tab. Attach builds the panel only on a mouse page
 * that has the pointer speed slider, registers it with the page as a settings panel and under a
 * page property that Of reads back, routes the tab's notifications and shows the profile's values.
 * Every change takes the same path: Read collects all five controls, CommitMouseSystem receives
 * them packed into the system words, and Show redraws from the object's SystemSettings, so the tab
 * always ends on what the object kept. ShowDeviceSettings redraws again whenever the page shows
 * this mouse's settings.
 */
#include "pages/mouse_pointer_panel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QSignalBlocker>
#include <QVariant>
#include <algorithm>

#include "controls/control_lookup.h"
#include "controls/notification.h"
#include "pages/commit_report.h"
#include "pages/device_page.h"

namespace rerov {

namespace {
constexpr const char* kPanelProperty = "rerov_mouse_pointer_panel";
}  // namespace

// Each of the first three system words holds two settings, read with LowHalf and HighHalf; the
// high half of word 2 is not read.
MousePointerValues MousePointerValues::From(const MouseSystemSettings& system) {
    MousePointerValues v;
    v.doubleClickTime = LowHalf(system.words[0]);
    v.pointerSpeed = HighHalf(system.words[0]);
    v.pointerPrecision = LowHalf(system.words[1]);
    v.scrollPage = HighHalf(system.words[1]);
    v.wheelLines = LowHalf(system.words[2]);
    return v;
}

MouseSystemSettings MousePointerValues::Packed() const {
    MouseSystemSettings system;
    // The inverse of From: the same halves of the same words, so From(v.Packed()) == v for any v.
    system.words = {PackHalves(doubleClickTime, pointerSpeed),
                    PackHalves(pointerPrecision, scrollPage), PackHalves(wheelLines, 0)};
    return system;
}

MousePointerPanel::MousePointerPanel(CDevicePageUI& page, CZidiraMouseDevice& mouse)
    : QObject(&page), page_(page), mouse_(mouse) {
    // Of finds the panel through this property; the page parents it, and the destructor removes it
    // from the page's settings panels.
    page_.setProperty(kPanelProperty, QVariant::fromValue<QObject*>(this));
    page_.AddSettingsPanel(this);
}

MousePointerPanel::~MousePointerPanel() { page_.RemoveSettingsPanel(this); }

MousePointerPanel* MousePointerPanel::Attach(CDevicePageUI& page) {
    auto* mouse = dynamic_cast<CZidiraMouseDevice*>(&page.Device());
    if (mouse == nullptr) return nullptr;
    // The speed slider stands for the whole tab: without it no panel is made, and null is
    // returned.
    if (ui::FindSubControlByName(&page, QLatin1String(kPointerSpeedSlider)) == nullptr)
        return nullptr;
    auto* panel = new MousePointerPanel(page, *mouse);
    panel->SetUpRoutes();
    panel->Show(MousePointerValues::From(mouse->SystemSettings()));
    return panel;
}

MousePointerPanel* MousePointerPanel::Of(CDevicePageUI& page) {
    return qobject_cast<MousePointerPanel*>(page.property(kPanelProperty).value<QObject*>());
}

QWidget* MousePointerPanel::Control(const char* name) const {
    return ui::FindSubControlByName(&page_, QLatin1String(name));
}

void MousePointerPanel::SetUpRoutes() {
    using ui::Notification;
    namespace type = ui::notify_type;
    ui::NotifyPump& pump = page_.Pump();
    // Both check boxes and both plain sliders send the whole tab's values; only the wheel-lines
    // slider asks for scrolling by page to be switched off.
    for (const char* name : {kPointerPrecisionCheck, kScrollPageCheck}) {
        pump.On(type::kSelectChanged, QLatin1String(name),
                [this](const Notification&) { OnChanged(false); });
    }
    for (const char* name : {kPointerSpeedSlider, kDoubleClickSlider}) {
        pump.On(type::kValueChanged, QLatin1String(name),
                [this](const Notification&) { OnChanged(false); });
    }
    pump.On(type::kValueChanged, QLatin1String(kScrollLinesSlider),
            [this](const Notification&) { OnChanged(true); });
}

void MousePointerPanel::Show(const MousePointerValues& values) {
    const auto slide = [this](const char* name, int value) {
        if (auto* slider = qobject_cast<QAbstractSlider*>(Control(name))) {
            // Without the blocker, setValue would report a change and call OnChanged again from
            // inside a redraw.
            const QSignalBlocker quiet(slider);
            slider->setValue(value);
        }
    };
    const auto check = [this](const char* name, bool on) {
        if (auto* button = qobject_cast<QAbstractButton*>(Control(name))) {
            const QSignalBlocker quiet(button);
            button->setChecked(on);
        }
    };
    slide(kPointerSpeedSlider, values.pointerSpeed);
    slide(kDoubleClickSlider, values.doubleClickTime);
    slide(kScrollLinesSlider, values.wheelLines);
    // The profile keeps the checks as numbers; any nonzero value shows as checked, and Read writes
    // back 1.
    check(kPointerPrecisionCheck, values.pointerPrecision != 0);
    check(kScrollPageCheck, values.scrollPage != 0);
    // Scrolling by page leaves no lines to choose.
    if (QWidget* lines = Control(kScrollLinesSlider)) lines->setEnabled(values.scrollPage == 0);
}

MousePointerValues MousePointerPanel::Read() const {
    const auto slid = [this](const char* name) {
        auto* slider = qobject_cast<QAbstractSlider*>(Control(name));
        // A missing control reads as 0, and a negative slider value is raised to 0 before it
        // becomes a uint16_t.
        return static_cast<uint16_t>(slider != nullptr ? std::max(slider->value(), 0) : 0);
    };
    const auto checked = [this](const char* name) {
        auto* button = qobject_cast<QAbstractButton*>(Control(name));
        return static_cast<uint16_t>(button != nullptr && button->isChecked() ? 1 : 0);
    };
    MousePointerValues values;
    values.pointerSpeed = slid(kPointerSpeedSlider);
    values.doubleClickTime = slid(kDoubleClickSlider);
    values.wheelLines = slid(kScrollLinesSlider);
    values.pointerPrecision = checked(kPointerPrecisionCheck);
    values.scrollPage = checked(kScrollPageCheck);
    return values;
}

void MousePointerPanel::OnChanged(bool linesChosen) {
    MousePointerValues values = Read();
    // Moving the lines slider means lines per notch were wanted, so the page setting is cleared
    // even if its box still reads checked.
    if (linesChosen) values.scrollPage = 0;
    const CommitOutcome outcome = mouse_.CommitMouseSystem(values.Packed());
    // Redrawn from the object rather than from values, so a refused or adjusted setting shows as
    // the object holds it.
    Show(MousePointerValues::From(mouse_.SystemSettings()));
    ShowCommitOutcome(page_.Host(), outcome);
}

void MousePointerPanel::ShowDeviceSettings(CZidiraUSBDevice& device) {
    if (&device == &mouse_) Show(MousePointerValues::From(mouse_.SystemSettings()));
}

}  // namespace rerov
