/*
 * Shows and commits the mouse page's system tab: five sensitivity stages and the report rate.
 * Controls are found by prefix plus stage or option number, and SetUpRoutes parses that number
 * back from each notification's sender before calling the matching On handler. Stage-list changes
 * are built on a fresh copy of the object's stages and sent through CommitList; the active stage
 * and report rate have their own commits. Every commit runs through the page's Commit, whose
 * completion calls Show, so the tab always returns to the object's stored settings, including
 * after a refusal. Show writes all controls under signal blockers, so redrawing never triggers a
 * commit.
 */
#include "pages/mouse_stage_panel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QColor>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QVariant>
#include <algorithm>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/notification.h"
#include "devices/mouse/stage_rules.h"
#include "pages/device_page.h"
#include "pages/page_host.h"

namespace rerov {

namespace {

constexpr const char* kPanelProperty = "rerov_mouse_stage_panel";

// Builds a control name; Indexed("DPI_slider_", 3) gives "DPI_slider_3".
QString Indexed(const char* prefix, int n) {
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The stage number of an indexed control name ("DPI_slider_3" -> 3); -1 when the name
// does not end in a stage number after the prefix.
int StageOf(const QString& name, const char* prefix) {
    bool ok = false;
    // The prefix length is cut off by count, not compared; "DPI_slider_x" fails toInt and gives
    // -1, as does "DPI_slider_9" if 9 is not a stage number.
    const int n = name.mid(static_cast<int>(qstrlen(prefix))).toInt(&ok, 10);
    return ok && mouse::IsStageNumber(n) ? n : -1;
}

void SetChecked(QWidget* widget, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button == nullptr) return;
    const QSignalBlocker quiet(button);
    button->setChecked(checked);
}

QString SwatchStyle(uint32_t colour) {
    // Only the low 24 bits count; 0xAAFF8000 gives "background: #ff8000;".
    return QStringLiteral("background: %1;").arg(QColor::fromRgb(colour & 0xFFFFFFu).name());
}

}  // namespace

MouseStagePanel::MouseStagePanel(CDevicePageUI& page, CZidiraMouseDevice& mouse)
    : QObject(&page), page_(page), mouse_(mouse) {
    page_.setProperty(kPanelProperty, QVariant::fromValue<QObject*>(this));
    page_.AddSettingsPanel(this);
}

MouseStagePanel::~MouseStagePanel() { page_.RemoveSettingsPanel(this); }

MouseStagePanel* MouseStagePanel::Attach(CDevicePageUI& page) {
    auto* mouse = dynamic_cast<CZidiraMouseDevice*>(&page.Device());
    if (mouse == nullptr) return nullptr;
    // Stage 0's slider stands for the whole tab: without it no panel is made and null is returned.
    if (ui::FindSubControlByName(&page, Indexed(kStageSliderPrefix, 0)) == nullptr) return nullptr;
    auto* panel = new MouseStagePanel(page, *mouse);
    panel->SetUpRoutes();
    for (int n = 0; n < mouse::kStageCount; ++n) {
        if (QWidget* swatch = panel->Control(kStageColourPrefix, n)) {
            // The tooltip text follows the language key, so a change of language updates it.
            ui::LanguageTexts::BindText(swatch, "toolTip",
                                        QStringLiteral("mouse_stage_colour_tip"));
        }
    }
    panel->Show();
    return panel;
}

MouseStagePanel* MouseStagePanel::Of(CDevicePageUI& page) {
    return qobject_cast<MouseStagePanel*>(page.property(kPanelProperty).value<QObject*>());
}

QWidget* MouseStagePanel::Control(const char* prefix, int n) const {
    return ui::FindSubControlByName(&page_, Indexed(prefix, n));
}

void MouseStagePanel::SetUpRoutes() {
    using ui::Notification;
    namespace type = ui::notify_type;
    ui::NotifyPump& pump = page_.Pump();
    const auto stageRoute = [&pump, this](const QString& notifyType, const char* prefix,
                                          auto handler) {
        // Senders whose name carries no valid stage number are dropped before any handler runs.
        pump.OnPrefix(notifyType, QLatin1String(prefix),
                      [this, prefix, handler](const Notification& msg) {
                          const int stage = StageOf(msg.SenderName(), prefix);
                          if (stage >= 0) handler(stage, msg);
                      });
    };
    stageRoute(
        type::kSelectChanged, kStageEnablePrefix,
        [this](int stage, const Notification& msg) { OnEnableChanged(stage, msg.wParam != 0); });
    stageRoute(type::kSelectChanged, kStageSelectPrefix,
               [this](int stage, const Notification& msg) {
                   // The option left reports nothing; the one chosen reports 1.
                   if (msg.wParam != 0) OnStageSelected(stage);
               });
    stageRoute(type::kValueChanged, kStageSliderPrefix, [this](int stage, const Notification& msg) {
        OnSliderChanged(stage, static_cast<int>(msg.wParam));
    });
    stageRoute(type::kMoveValueChanged, kStageSliderPrefix,
               [this](int stage, const Notification& msg) {
                   OnSliderMoving(stage, static_cast<int>(msg.wParam));
               });
    // Pressing Return and leaving the field both confirm it; OnEditConfirmed sends nothing when
    // the value is unchanged, so both arriving is harmless.
    for (const QString& confirm : {type::kReturn, type::kKillFocus}) {
        stageRoute(confirm, kStageEditPrefix,
                   [this](int stage, const Notification&) { OnEditConfirmed(stage); });
    }
    stageRoute(type::kClick, kStageColourPrefix,
               [this](int stage, const Notification&) { OnSwatchClicked(stage); });
    pump.OnPrefix(type::kSelectChanged, QLatin1String(kMouseRateOptionPrefix),
                  [this](const Notification& msg) {
                      bool ok = false;
                      const int option =
                          msg.SenderName().mid(int(qstrlen(kMouseRateOptionPrefix))).toInt(&ok);
                      // Like the stage options, only the option being chosen (wParam nonzero)
                      // commits.
                      if (ok && msg.wParam != 0) OnRateChosen(option);
                  });
}

void MouseStagePanel::ShowDeviceSettings(CZidiraUSBDevice& device) {
    if (&device == &mouse_) Show();
}

void MouseStagePanel::Show() {
    const std::vector<DpiStage> stages = mouse_.GetStages();
    const int active = mouse_.ActiveStage();
    const mouse::ResolutionScale scale = mouse_.Scale();
    const std::array<bool, mouse::kStageCount> locked = mouse::LockedStages(stages, active);
    for (int n = 0; n < mouse::kStageCount; ++n) {
        // Stages missing from a short list show as a default DpiStage, switched off.
        const DpiStage stage =
            static_cast<size_t>(n) < stages.size() ? stages[static_cast<size_t>(n)] : DpiStage{};
        const bool on = stage.active != 0;
        QWidget* enable = Control(kStageEnablePrefix, n);
        SetChecked(enable, on);
        // A locked stage's box is greyed out so it cannot be switched off.
        if (enable != nullptr) enable->setEnabled(!locked[static_cast<size_t>(n)]);
        SetChecked(Control(kStageSelectPrefix, n), n == active);
        if (QWidget* select = Control(kStageSelectPrefix, n)) select->setEnabled(on);
        if (QWidget* row = Control(kStageRowPrefix, n)) row->setEnabled(on);
        if (auto* slider = qobject_cast<QAbstractSlider*>(Control(kStageSliderPrefix, n))) {
            const QSignalBlocker quiet(slider);
            // Before the mouse told its scale the stored position still shows.
            slider->setRange(0, std::max<int>(scale.highest, stage.x));
            slider->setValue(stage.x);
            // The active stage's thumb stands out (the skin styles the property).
            if (slider->property("activeStage").toBool() != (n == active)) {
                slider->setProperty("activeStage", n == active);
                slider->style()->unpolish(slider);
                slider->style()->polish(slider);
            }
        }
        if (auto* edit = qobject_cast<QLineEdit*>(Control(kStageEditPrefix, n))) {
            // One validator per field, made on the first Show and only given a new range
            // afterwards.
            auto* validator = edit->findChild<QIntValidator*>();
            if (validator == nullptr) {
                validator = new QIntValidator(edit);
                edit->setValidator(validator);
            }
            // Up to the highest resolution the scale names (past highest × step on the
            // two-range sensor).
            validator->setRange(0,
                                std::max(scale.EditMaximum(), scale.ResolutionAt(scale.highest)));
            // With no step known, a typed resolution could not be turned into a position, so the
            // field is read-only.
            edit->setReadOnly(scale.step == 0);
        }
        ShowResolution(n, stage.x);
        if (QWidget* swatch = Control(kStageColourPrefix, n)) {
            swatch->setStyleSheet(SwatchStyle(mouse::StageColour(stage)));
        }
    }
    // Checking the option for the object's report rate; a missing control is ignored by
    // SetChecked.
    SetChecked(Control(kMouseRateOptionPrefix, mouse_.ReportRateOption()), true);
}

void MouseStagePanel::ShowResolution(int stage, int position) {
    auto* edit = qobject_cast<QLineEdit*>(Control(kStageEditPrefix, stage));
    if (edit == nullptr) return;
    const mouse::ResolutionScale scale = mouse_.Scale();
    // Without the mouse's scale no resolution can be named.
    const QSignalBlocker quiet(edit);
    // Position 0 still shows ResolutionAt(0) when a scale is known; only step 0 leaves the field
    // empty.
    edit->setText(scale.step == 0 ? QString() : QString::number(scale.ResolutionAt(position)));
}

void MouseStagePanel::Commit(const char* record, CommitQueue::Work work) {
    // The panel shows what the mouse kept once the commit ended (its message after it).
    page_.Commit(nullptr, record, std::move(work), [this](const CommitOutcome&) { Show(); });
}

void MouseStagePanel::CommitList(const std::vector<DpiStage>& stages) {
    CZidiraMouseDevice* mouse = &mouse_;
    // The work carries its own copy of the list and a pointer to the object, so the caller's
    // vector is not needed once this returns.
    Commit("stages", [mouse, stages] { return mouse->CommitStages(stages); });
}

void MouseStagePanel::OnEnableChanged(int stage, bool enabled) {
    std::vector<DpiStage> stages = mouse_.GetStages();
    // The user's click already toggled the box; on refusal Show puts it back to what the object
    // holds.
    if (!mouse::SetStageEnabled(&stages, stage, enabled, mouse_.ActiveStage())) {
        Show();  // a locked stage stays on
        return;
    }
    CommitList(stages);
}

void MouseStagePanel::OnStageSelected(int stage) {
    CZidiraMouseDevice* mouse = &mouse_;
    Commit("active stage", [mouse, stage] { return mouse->CommitActiveStage(stage); });
}

void MouseStagePanel::OnSliderMoving(int stage, int position) { ShowResolution(stage, position); }

void MouseStagePanel::OnSliderChanged(int stage, int position) { CommitPosition(stage, position); }

void MouseStagePanel::OnEditConfirmed(int stage) {
    auto* edit = qobject_cast<QLineEdit*>(Control(kStageEditPrefix, stage));
    if (edit == nullptr || edit->isReadOnly()) return;
    // The text goes through the scale to a slider position, so the resolution committed is one the
    // scale can give.
    const int position = mouse_.Scale().PositionFor(edit->text().toStdString());
    const std::vector<DpiStage> stages = mouse_.GetStages();
    // Leaving the field without a change sends nothing.
    if (static_cast<size_t>(stage) < stages.size() &&
        stages[static_cast<size_t>(stage)].x == position) {
        // Rewriting the text shows it in the scale's own form, for example after a typed value
        // that rounds to the stored position.
        ShowResolution(stage, position);
        return;
    }
    CommitPosition(stage, position);
}

void MouseStagePanel::CommitPosition(int stage, int position) {
    std::vector<DpiStage> stages = mouse_.GetStages();
    DpiStage* target = mouse::StageAt(&stages, stage);
    // A stage outside the list or a negative position commits nothing.
    if (target == nullptr || position < 0) return;
    target->x = static_cast<uint16_t>(position);
    CommitList(stages);
}

void MouseStagePanel::OnSwatchClicked(int stage) {
    PageHost* host = page_.Host();
    // The stage number is checked here because StageAt's result is used without a null check
    // below.
    if (host == nullptr || !mouse::IsStageNumber(stage)) return;
    std::vector<DpiStage> stages = mouse_.GetStages();
    const DpiStage* shown = mouse::StageAt(&stages, stage);
    // The chooser is modal: the page may be gone, or no longer shown, when it closes.
    QPointer<MouseStagePanel> self(this);
    const std::optional<quint32> chosen = host->ChooseColour(mouse::StageColour(*shown));
    // The modal chooser runs its own event loop: the panel may have been deleted and the page
    // hidden, so both are checked before anything is touched.
    if (!self || !chosen || !page_.IsShownInWindow()) return;
    // The stages are read again because a commit may have changed them while the chooser was open.
    stages = mouse_.GetStages();
    DpiStage* target = mouse::StageAt(&stages, stage);
    mouse::SetStageColour(target, *chosen);
    CommitList(stages);
}

void MouseStagePanel::OnRateChosen(int option) {
    // Options outside 0 to kStageCount - 1 are ignored.
    if (option < 0 || option >= mouse::kStageCount) return;
    CZidiraMouseDevice* mouse = &mouse_;
    Commit("report rate", [mouse, option] { return mouse->CommitReportRate(option); });
}

}  // namespace rerov
