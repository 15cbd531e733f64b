/*
 * Turns the lighting editor's notifications on a device page into lighting commits. Each handler
 * on the page's pump starts from a light or audio-light record, applies one field change and hands
 * the changed record to the device's commit on the page's worker, with the sending control busy
 * until the editors show the outcome. Mode combos, sliders, option checks, RGB edits, palettes and
 * swatch clicks each map to one such change. RouteLightEditor adds these rows only when the page
 * has a lighting editor.
 */
#include "pages/light_editor_routes.h"

#include <functional>

#include "controls/control_lookup.h"
#include "device_link/device_kind.h"
#include "editors/lighting/light_control_ui.h"
#include "pages/device_page.h"
#include "pages/page_editors.h"

namespace rerov {
namespace {

using lighting::Channel;
using lighting::CLightControlUI;

// Limits the custom-group and ZZCC combos to editors that show a keyboard.
constexpr int kKeyboardKind = KindNumber(DeviceKind::Keyboard);

// The lighting editor of the page, with the page's editors; null when none.
struct PageEditor {
    PageEditors* editors = nullptr;
    CLightControlUI* editor = nullptr;
};

// Either both pointers are null or both are set, so callers test only editor.
PageEditor EditorOf(const CDevicePageUI& page) {
    if (page.Editors() == nullptr) return {};
    CLightControlUI* editor = page.Editors()->LightEditor();
    if (editor == nullptr) return {};
    return {page.Editors(), editor};
}

// One field change: the record of the page with `change` applied goes to the device's
// commit on the page's worker; `control` is busy until the outcome, which the editors show.
void ChangeLighting(CDevicePageUI& page, QWidget* control,
                    const std::function<void(CLightControlUI&, LightSetting&)>& change) {
    const PageEditor current = EditorOf(page);
    if (current.editor == nullptr) return;
    // The change starts from the editors' stored record, so fields it leaves alone keep their
    // stored values; the change may also update the editor's display.
    LightSetting setting = current.editors->Lighting();
    change(*current.editor, setting);
    CZidiraUSBDevice* device = &page.Device();
    PageEditors* editors = current.editors;
    // The worker's function holds its own copy of the record taken now, so later edits on the UI
    // thread do not alter a commit that is waiting.
    page.Commit(
        control, "lighting", [device, setting] { return device->CommitLighting(setting); },
        [editors](const CommitOutcome& outcome) { editors->ShowLightingOutcome(outcome); });
}

// The same for the audio-light record, read from the editor's controls first.
void ChangeAudioLighting(CDevicePageUI& page, QWidget* control,
                         const std::function<void(AudioLightSetting&)>& change) {
    const PageEditor current = EditorOf(page);
    if (current.editor == nullptr) return;
    // Unlike the light record, this one is read from the editor's controls, so a combo or check
    // just changed is already in it.
    AudioLightSetting setting = current.editor->ReadAudioLightSetting(false);
    change(setting);
    CZidiraUSBDevice* device = &page.Device();
    PageEditors* editors = current.editors;
    page.Commit(
        control, "audio lighting",
        [device, setting] { return device->CommitAudioLighting(setting); },
        [editors, setting](const CommitOutcome& outcome) {
            editors->ShowAudioLightingOutcome(setting, outcome);
        });
}

// The channel number is an offset from the red byte.
int ChannelByte(Channel channel) { return LightSetting::kRed + int(channel); }

// A single colour replaces the cycling through seven colours.
void SetColour(CLightControlUI& editor, LightSetting& setting, quint32 argb) {
    auto& b = setting.bytes;
    // Alpha is dropped: 0xFF204060 gives red 0x20, green 0x40, blue 0x60.
    b[LightSetting::kRed] = uint8_t((argb >> 16) & 0xFF);
    b[LightSetting::kGreen] = uint8_t((argb >> 8) & 0xFF);
    b[LightSetting::kBlue] = uint8_t(argb & 0xFF);
    // The stored multi-colour byte and the editor's seven-colour check are both cleared, so record
    // and display agree.
    b[LightSetting::kMultiColor] = 0;
    editor.ShowColour(b[LightSetting::kRed], b[LightSetting::kGreen], b[LightSetting::kBlue]);
    editor.SetSevenColour(false);
}

// The first byte of the audio colour being edited.
int EditedAudioColour(const AudioLightSetting& setting) {
    // The colour-type byte picks which three-byte colour is edited: nonzero for the foreground,
    // zero for the background.
    return setting.bytes[AudioLightSetting::kColourType] != 0 ? AudioLightSetting::kForeground
                                                              : AudioLightSetting::kBackground;
}

// Replaces the edited audio colour; a new foreground ends the seven-colour cycling when
// the colour really changed.
void SetAudioColour(AudioLightSetting& setting, quint32 argb) {
    auto& b = setting.bytes;
    const auto first = std::size_t(EditedAudioColour(setting));
    const uint8_t rgb[3] = {uint8_t((argb >> 16) & 0xFF), uint8_t((argb >> 8) & 0xFF),
                            uint8_t(argb & 0xFF)};
    // Compared before the bytes are overwritten, so it tells whether the colour really differs.
    const bool changed = b[first] != rgb[0] || b[first + 1] != rgb[1] || b[first + 2] != rgb[2];
    for (std::size_t i = 0; i < 3; ++i) b[first + i] = rgb[i];
    // A new background colour leaves the seven-colour cycling as it is.
    if (first == std::size_t(AudioLightSetting::kForeground) && changed) {
        b[AudioLightSetting::kSevenColour] = 0;
    }
}

// An RGB edit was left (or Enter pressed in it): its number, clamped, becomes the channel.
// Text that is no number changes nothing: the edit shows the stored colour again.
void CommitColourEdit(CDevicePageUI& page, QWidget* control, Channel channel) {
    const PageEditor current = EditorOf(page);
    if (current.editor == nullptr) return;
    int value = 0;
    // Bad text commits nothing; the edits show the stored record's colour again.
    if (!lighting::ParseChannelText(current.editor->EditText(channel), &value)) {
        const auto& b = current.editors->Lighting().bytes;
        current.editor->ShowColour(b[LightSetting::kRed], b[LightSetting::kGreen],
                                   b[LightSetting::kBlue]);
        return;
    }
    ChangeLighting(page, control, [channel, value](CLightControlUI& editor, LightSetting& setting) {
        auto& b = setting.bytes;
        // The colour is rebuilt from all three bytes so SetColour shows it and ends the
        // seven-colour cycling as for any other single colour.
        b[std::size_t(ChannelByte(channel))] = uint8_t(value);
        SetColour(
            editor, setting,
            lighting::Argb(b[LightSetting::kRed], b[LightSetting::kGreen], b[LightSetting::kBlue]));
    });
}

void CommitAudioEdit(CDevicePageUI& page, QWidget* control, Channel channel) {
    const PageEditor current = EditorOf(page);
    if (current.editor == nullptr) return;
    int value = 0;
    if (!lighting::ParseChannelText(current.editor->AudioEditText(channel), &value)) {
        // Bad text commits nothing; the editor shows the stored audio record again.
        current.editor->ShowAudioLightSetting(current.editors->AudioLighting());
        return;
    }
    ChangeAudioLighting(page, control, [channel, value](AudioLightSetting& setting) {
        // The channel is an offset from the first byte of the colour being edited.
        uint8_t& byte = setting.bytes[std::size_t(EditedAudioColour(setting) + int(channel))];
        const bool changed = byte != uint8_t(value);
        byte = uint8_t(value);
        // Only a foreground that really changed ends the seven-colour cycling.
        if (changed && EditedAudioColour(setting) == AudioLightSetting::kForeground) {
            setting.bytes[AudioLightSetting::kSevenColour] = 0;
        }
    });
}

// The index after the last '_' of a control name ("color_option_12" gives 12), -1 without.
int IndexOf(const ui::Notification& msg) {
    const QString name = msg.SenderName();
    bool ok = false;
    // "color_option_12" gives 12; with no '_' the whole name is parsed, and a name that is no
    // number gives -1.
    const int index = name.mid(name.lastIndexOf(u'_') + 1).toInt(&ok);
    return ok ? index : -1;
}

// Index i of each array is Channel(i).
constexpr const char* kEdits[] = {"deng_edit_R", "deng_edit_G", "deng_edit_B"};
constexpr const char* kAudioEdits[] = {"deng_audioedit_R", "deng_audioedit_G", "deng_audioedit_B"};

void AddComboRows(CDevicePageUI& page) {
    ui::NotifyPump& combos = page.Pump();
    const QString type = ui::notify_type::kItemSelect;
    combos.On(type, QStringLiteral("light_combo_modeSelect"), [&page](const ui::Notification& msg) {
        ChangeLighting(page, msg.sender, [&msg](CLightControlUI& editor, LightSetting& s) {
            // A negative index leaves the record as it was, and that record is still committed.
            if (msg.wParam < 0) return;
            // The editor's layout switches to the chosen mode before the mode byte is stored.
            editor.ApplyModeLayout(editor.DeviceKind(), int(msg.wParam));
            s.bytes[LightSetting::kMode] = uint8_t(msg.wParam);
        });
    });
    combos.On(type, QStringLiteral("light_combo_custommodeSelect"),
              [&page](const ui::Notification& msg) {
                  const PageEditor current = EditorOf(page);
                  if (current.editor == nullptr || msg.wParam < 0 ||
                      current.editor->DeviceKind() != kKeyboardKind) {
                      return;
                  }
                  // The chosen group is kept by the editors as well as written into the record's
                  // custom-group byte.
                  current.editors->StoreCustomGroup(int(msg.wParam));
                  ChangeLighting(page, msg.sender, [&msg](CLightControlUI&, LightSetting& s) {
                      s.bytes[LightSetting::kCustomGroup] = uint8_t(msg.wParam);
                  });
              });
    combos.On(
        type, QStringLiteral("light_combo_ZZCCmodeSelect"), [&page](const ui::Notification& msg) {
            ChangeLighting(page, msg.sender, [&msg](CLightControlUI& editor, LightSetting& s) {
                if (msg.wParam < 0 || editor.DeviceKind() != kKeyboardKind) return;
                s.bytes[LightSetting::kZzccLedMode] = uint8_t(msg.wParam);
            });
        });
    combos.On(type, QStringLiteral("light_combo_audiomodeSelect"),
              [&page](const ui::Notification& msg) {
                  // No field is changed here: the chosen audio mode is already in the record read
                  // from the controls.
                  ChangeAudioLighting(page, msg.sender, [](AudioLightSetting&) {});
              });
}

void AddSliderAndOptionRows(CDevicePageUI& page) {
    ui::NotifyPump& sliders = page.Pump();
    const QString valueChanged = ui::notify_type::kValueChanged;
    sliders.On(valueChanged, QStringLiteral("deng_light_slider"),
               [&page](const ui::Notification& msg) {
                   ChangeLighting(page, msg.sender, [](CLightControlUI& editor, LightSetting& s) {
                       s.bytes[LightSetting::kBrightness] = uint8_t(editor.Brightness());
                   });
               });
    sliders.On(valueChanged, QStringLiteral("deng_speed_slider"),
               [&page](const ui::Notification& msg) {
                   ChangeLighting(page, msg.sender, [](CLightControlUI& editor, LightSetting& s) {
                       s.bytes[LightSetting::kSpeed] = uint8_t(editor.Speed());
                   });
               });

    ui::NotifyPump& options = page.Pump();
    const QString selectChanged = ui::notify_type::kSelectChanged;
    for (const auto& [name, flag] :
         {std::pair{"deng_FXL_check", 1}, std::pair{"deng_FXR_check", 0}}) {
        options.On(selectChanged, QLatin1String(name), [&page, flag](const ui::Notification& msg) {
            if (msg.wParam == 0) return;
            ChangeLighting(page, msg.sender, [flag](CLightControlUI&, LightSetting& s) {
                s.bytes[LightSetting::kDirection] = uint8_t(flag);
            });
        });
    }
    options.On(selectChanged, QStringLiteral("deng_7color_check"),
               [&page](const ui::Notification& msg) {
                   ChangeLighting(page, msg.sender, [&msg](CLightControlUI&, LightSetting& s) {
                       // Any nonzero selection becomes 1, so the byte holds only 0 or 1.
                       s.bytes[LightSetting::kMultiColor] = msg.wParam != 0 ? 1 : 0;
                   });
               });
    options.On(selectChanged, QStringLiteral("deng_7audiocolor_check"),
               [&page](const ui::Notification& msg) {
                   // The check's new state reaches the device through the record read from the
                   // controls.
                   ChangeAudioLighting(page, msg.sender, [](AudioLightSetting&) {});
               });
    // Choosing which audio colour to edit shows that colour.
    for (const char* name : {"audio_BkColor_check", "audio_FgColor_check"}) {
        options.On(selectChanged, QLatin1String(name), [&page](const ui::Notification& msg) {
            // Only the newly checked choice commits, which rereads the controls so the chosen
            // colour is shown.
            if (msg.wParam != 0) ChangeAudioLighting(page, msg.sender, [](AudioLightSetting&) {});
        });
    }
}

void AddColourRows(CDevicePageUI& page) {
    // Leaving an edit and pressing Enter in it both commit that edit's number.
    for (const QString& type : {ui::notify_type::kKillFocus, ui::notify_type::kReturn}) {
        ui::NotifyPump& edits = page.Pump();
        for (int i = 0; i < 3; ++i) {
            const auto channel = Channel(i);
            edits.On(type, QLatin1String(kEdits[i]), [&page, channel](const ui::Notification& msg) {
                CommitColourEdit(page, msg.sender, channel);
            });
            edits.On(type, QLatin1String(kAudioEdits[i]),
                     [&page, channel](const ui::Notification& msg) {
                         CommitAudioEdit(page, msg.sender, channel);
                     });
        }
    }
    ui::NotifyPump& colours = page.Pump();
    const QString colorChanged = ui::notify_type::kColorChanged;
    colours.On(colorChanged, QStringLiteral("deng_Color_Pallet"),
               [&page](const ui::Notification& msg) {
                   ChangeLighting(page, msg.sender, [](CLightControlUI& editor, LightSetting& s) {
                       // The palette's colour replaces the single colour and ends the seven-colour
                       // cycling.
                       SetColour(editor, s, editor.PaletteColor());
                   });
               });
    colours.On(colorChanged, QStringLiteral("deng_audioColor_Pallet"),
               [&page](const ui::Notification& msg) {
                   const PageEditor current = EditorOf(page);
                   if (current.editor == nullptr) return;
                   // Read before the change, so the commit's record carries the palette colour
                   // chosen now.
                   const quint32 colour = current.editor->AudioPaletteColor();
                   ChangeAudioLighting(page, msg.sender, [colour](AudioLightSetting& s) {
                       SetAudioColour(s, colour);
                   });
               });

    ui::NotifyPump& clicks = page.Pump();
    const QString click = ui::notify_type::kClick;
    clicks.OnPrefix(click, QStringLiteral("color_option_"), [&page](const ui::Notification& msg) {
        const int n = IndexOf(msg);
        ChangeLighting(page, msg.sender, [n](CLightControlUI& editor, LightSetting& s) {
            // A swatch number outside the swatches leaves the record as it was, and that record is
            // still committed.
            if (n < 0 || n >= lighting::kSwatchCount) return;
            SetColour(editor, s, editor.SwatchColor(n));
        });
    });
    clicks.OnPrefix(
        click, QStringLiteral("audiocolor_option_"), [&page](const ui::Notification& msg) {
            const PageEditor current = EditorOf(page);
            const int n = IndexOf(msg);
            if (current.editor == nullptr || n < 0) return;
            const quint32 colour = current.editor->AudioSwatchColor(n);
            ChangeAudioLighting(page, msg.sender,
                                [colour](AudioLightSetting& s) { SetAudioColour(s, colour); });
        });
    clicks.On(click, QStringLiteral("Close_bkColor_btn"), [&page](const ui::Notification& msg) {
        // Zeroes the three background bytes, whichever colour is being edited.
        ChangeAudioLighting(page, msg.sender, [](AudioLightSetting& s) {
            for (int i = 0; i < 3; ++i)
                s.bytes[std::size_t(AudioLightSetting::kBackground + i)] = 0;
        });
    });
}

}  // namespace

void RouteLightEditor(CDevicePageUI& page) {
    // Without a lighting editor no lighting rows are added to the pump.
    if (page.Editors() == nullptr || page.Editors()->LightEditor() == nullptr) return;
    AddComboRows(page);
    AddSliderAndOptionRows(page);
    AddColourRows(page);
}

}  // namespace rerov
