/*
 * Edits a copy of the audio style set in a modal window: four option buttons pick a style, three
 * sliders set that style's levels and four line edits hold the names. InitWindow looks the
 * controls up by name, tolerates missing ones, and fills them from the copy. Notify then writes
 * each edit back into the copy, keyed by the sender's name. ShowMusicWindow builds the window,
 * runs its modal loop and copies the edited set into the caller's only when the result is
 * kMusicConfirmed.
 */
#include "shell/dialogs/music_wnd.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalBlocker>
#include <algorithm>

#include "shell/dialogs/msg_wnd.h"

Q_LOGGING_CATEGORY(lcMusicWnd, "rerov.musicwnd", QtWarningMsg)

namespace rerov::shell {
namespace {

// Indexed by style. IndexIn maps a sender's name back to this index, so the order here must match
// the order of styles in the set.
constexpr const char* kOptionNames[audio::kAudioStyleCount] = {
    "audio_select_tab1", "audio_select_tab2", "audio_select_tab3", "audio_select_tab4"};
constexpr const char* kNameEdits[audio::kAudioStyleCount] = {
    "audio_edit_name1", "audio_edit_name2", "audio_edit_name3", "audio_edit_name4"};
// The position here is the channel index into a style's levels row: red, green, blue.
constexpr const char* kSliderNames[3] = {"audio_r_slider", "audio_g_slider", "audio_b_slider"};

// The position of `name` in `names`, -1 when it is none of them.
template <size_t N>
int IndexIn(const char* const (&names)[N], const QString& name) {
    // Exact, case-sensitive match; the first hit wins.
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i])) return int(i);
    }
    return -1;
}

void ReportMissing(const char* name) {
    qCWarning(lcMusicWnd, "GetAudioLightInfo control is NULL (%s)", name);
}

}  // namespace

// The set is held by value, so edits never touch the caller's set until ShowMusicWindow copies it
// back.
CMusicWnd::CMusicWnd(const audio::AudioStyleSet& styles, QWidget* owner)
    : ui::CWindowBase(owner), styles_(styles) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void CMusicWnd::InitWindow() {
    // A layout without one of the controls still opens; that part of the set is then not
    // editable, and the log names what is missing.
    for (int i = 0; i < audio::kAudioStyleCount; ++i) {
        options_[size_t(i)] =
            qobject_cast<QAbstractButton*>(FindControl(QLatin1String(kOptionNames[i])));
        if (options_[size_t(i)] == nullptr) ReportMissing(kOptionNames[i]);
        names_[size_t(i)] = qobject_cast<QLineEdit*>(FindControl(QLatin1String(kNameEdits[i])));
        if (names_[size_t(i)] == nullptr) ReportMissing(kNameEdits[i]);
    }
    for (int c = 0; c < 3; ++c) {
        QAbstractSlider* slider =
            qobject_cast<QAbstractSlider*>(FindControl(QLatin1String(kSliderNames[c])));
        sliders_[size_t(c)] = slider;
        if (slider == nullptr) {
            ReportMissing(kSliderNames[c]);
            continue;
        }
        // setRange can clamp the current value; with signals blocked, that change is not taken as
        // a user edit.
        const QSignalBlocker quiet(slider);
        slider->setRange(0, audio::kAudioLevelMax);
    }
    // A stored selection out of range is clamped (7 becomes 3, -2 becomes 0) and written back, so
    // Styles() always holds a valid index after InitWindow.
    const int selected = std::clamp(styles_.selected, 0, audio::kAudioStyleCount - 1);
    styles_.selected = selected;
    // With this option missing, nothing is checked, and CheckedStyle then falls back to 0.
    if (QAbstractButton* option = options_[size_t(selected)]) {
        const QSignalBlocker quiet(option);
        option->setChecked(true);
    }
    ShowLevels(selected);
    for (int i = 0; i < audio::kAudioStyleCount; ++i) {
        if (QLineEdit* edit = names_[size_t(i)]) {
            edit->setText(QString::fromStdString(styles_.names[size_t(i)]));
        }
    }
}

void CMusicWnd::SetDpi(int dpi) {
    if (CMsgWnd::SupportedDpi(dpi) != dpi) qCWarning(lcMusicWnd, "SET_WND DPI SET ERROR");
    ScaleDialog(*this, QSize(kDesignWidth, kDesignHeight), dpi);
}

int CMusicWnd::CheckedStyle() const {
    for (int i = 0; i < audio::kAudioStyleCount; ++i) {
        if (options_[size_t(i)] != nullptr && options_[size_t(i)]->isChecked()) return i;
    }
    return 0;
}

void CMusicWnd::ShowLevels(int style) {
    // Showing a style's levels is no edit: the sliders are set quietly.
    for (int c = 0; c < 3; ++c) {
        if (QAbstractSlider* slider = sliders_[size_t(c)]) {
            const QSignalBlocker quiet(slider);
            // `style` must lie in 0..kAudioStyleCount-1; callers pass a clamped index or an
            // IndexIn result that is not -1.
            slider->setValue(styles_.levels[size_t(style)][size_t(c)]);
        }
    }
}

void CMusicWnd::OnNameLeft(int style) {
    QLineEdit* edit = names_[size_t(style)];
    if (edit == nullptr) return;
    // An emptied name gets the style's default name back, so no style is stored nameless.
    if (edit->text().isEmpty()) {
        edit->setText(QString::fromStdString(audio::DefaultStyleName(style)));
    }
    styles_.names[size_t(style)] = edit->text().toStdString();
}

void CMusicWnd::Notify(const ui::Notification& msg) {
    const QString name = msg.SenderName();
    if (msg.type == ui::notify_type::kClick) {
        if (name.compare(QLatin1String("closebtn"), Qt::CaseInsensitive) == 0) {
            Close(0);
            return;
        }
        if (name.compare(QLatin1String("okbtn"), Qt::CaseInsensitive) == 0) {
            // A name typed and not yet left counts as left: what the edits show is what the
            // user confirms (the focus may not have moved, as when the window is not active).
            for (int i = 0; i < audio::kAudioStyleCount; ++i) {
                const QLineEdit* edit = names_[size_t(i)];
                // An emptied edit differs from its stored name too, so it also gets the default
                // name here.
                if (edit != nullptr && edit->text().toStdString() != styles_.names[size_t(i)]) {
                    OnNameLeft(i);
                }
            }
            Close(kMusicConfirmed);
            return;
        }
    } else if (msg.type == ui::notify_type::kSelectChanged) {
        const int style = IndexIn(kOptionNames, name);
        // Only a nonzero wParam moves the selection; other select notifications from the options
        // change nothing.
        if (style >= 0 && msg.wParam != 0) {
            styles_.selected = style;
            ShowLevels(style);
        }
    } else if (msg.type == ui::notify_type::kValueChanged) {
        const int channel = IndexIn(kSliderNames, name);
        if (channel >= 0 && sliders_[size_t(channel)] != nullptr) {
            // The level goes to the checked option's style. It is clamped to 0..kAudioLevelMax
            // even though the slider's range already matches that range.
            styles_.levels[size_t(CheckedStyle())][size_t(channel)] =
                std::clamp(sliders_[size_t(channel)]->value(), 0, audio::kAudioLevelMax);
        }
    } else if (msg.type == ui::notify_type::kKillFocus || msg.type == ui::notify_type::kReturn) {
        const int style = IndexIn(kNameEdits, name);
        // Return and losing focus both commit the typed name.
        if (style >= 0) OnNameLeft(style);
    }
    // Handled notifications still reach the base pump; only the two close paths return before
    // this.
    ui::CWindowBase::Notify(msg);
}

int ShowMusicWindow(QWidget* owner, int dpi, audio::AudioStyleSet* styles,
                    const std::function<void(QWidget*)>& opened) {
    // QPointer becomes null if the owner deletes the window during the modal loop; the check after
    // ShowModal relies on this.
    QPointer<CMusicWnd> window = new CMusicWnd(*styles, owner);
    if (!window->Create(QStringLiteral("  "),
                        QSize(CMusicWnd::kDesignWidth, CMusicWnd::kDesignHeight))) {
        qCWarning(lcMusicWnd, "the audio style window cannot be built from its layout");
        // A layout that fails to build gives 0 and leaves `*styles` untouched.
        delete window;
        return 0;
    }
    window->SetDpi(dpi);
    window->CenterWindow();
    // The callback sees the window after it is scaled and centred, before its loop starts.
    if (opened) opened(window);
    const int result = window->ShowModal();
    if (!window) return 0;  // the owner took it along
    // closebtn closes with 0, so only okbtn copies the edited set back.
    if (result == kMusicConfirmed) *styles = window->Styles();
    delete window;
    return result;
}

}  // namespace rerov::shell
