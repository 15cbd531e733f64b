/*
 * Implements the colour chooser window. InitWindow finds the palette, preview, channel edits, hex
 * label and both swatch rows by name and tolerates any that are missing. The window-init
 * notification then loads the palette file into the collected swatches. Every colour the user
 * picks, whether from a preset, the palette or the edits, goes through TakeColour. TakeColour
 * updates current_, fills and saves the collected swatch the user selected, if any, and refreshes
 * the preview, edits and hex label. ChooseStageColour opens one chooser at a time and returns a
 * colour only after OK.
 */
#include "shell/dialogs/color_select_wnd.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QStyle>
#include <algorithm>

#include "controls/color_palette.h"
#include "controls/language_texts.h"
#include "controls/notify_bridge.h"
#include "controls/option_ui.h"
#include "model/decimal_text.h"
#include "profiles/json_file_io.h"
#include "shell/dialogs/msg_wnd.h"

// Warnings and above are logged unless the category's filter is changed.
Q_LOGGING_CATEGORY(lcColorSelect, "rerov.colorselect", QtWarningMsg)

namespace rerov::shell {
namespace {

constexpr const char* kPaletteName = "Pallet";
constexpr const char* kPreviewName = "color_show_btn";
constexpr const char* kChannelNames[3] = {"color_edit_r", "color_edit_g", "color_edit_b"};
constexpr const char* kSevenColourName = "7color";
constexpr const char* kSevenColourLayout = "7color_layout";
constexpr const char* kHintName = "pallet_hint";
constexpr const char* kHexName = "color_hex_label";
constexpr const char* kNotSavedKey = "palette_not_saved";
// Swatch controls are named prefix plus index, such as "color_option_3" or
// "collect_color_option_3".
const QString kPresetPrefix = QStringLiteral("color_option_");
const QString kCollectedPrefix = QStringLiteral("collect_color_option_");
const QString kSevenColourImage = QStringLiteral("common/base1.png");

// An empty collected swatch: drawn as a dark tile with a border in this skin, stored as
// white in the file.
constexpr quint32 kEmptySwatchColour = 0xFF1A1E26u;
constexpr quint32 kEmptyStoredColour = 0xFFFFFFFFu;
const QString kEmptySwatchBorder = QStringLiteral("#FF3A414E");

// The swatch index of `name` after `prefix` (0..19), -1 when it is not one.
int SwatchIndex(const QString& name, const QString& prefix) {
    // The match ignores case: "Collect_Color_Option_7" with kCollectedPrefix gives 7, while
    // "color_option_x" fails toInt and "color_option_20" is out of range, so both give -1.
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) return -1;
    bool ok = false;
    const int index = name.mid(prefix.size()).toInt(&ok);
    return ok && index >= 0 && index < palette::kSwatchCount ? index : -1;
}

bool IsFilled(const ui::CControlUI* swatch) {
    // A collected swatch counts as filled only through its user-data marker, because empty
    // swatches also carry a background colour.
    return swatch->GetUserData() == QLatin1String(palette::kFilledUserData);
}

}  // namespace

CColorSelectWnd::CColorSelectWnd(palette::PaletteStore store, QWidget* owner)
    : ui::CWindowBase(owner), store_(std::move(store)) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

void CColorSelectWnd::InitWindow() {
    palette_ = qobject_cast<ui::CColorPaletteUI*>(FindControl(QLatin1String(kPaletteName)));
    preview_ = qobject_cast<ui::CControlUI*>(FindControl(QLatin1String(kPreviewName)));
    sevenColourCheck_ =
        qobject_cast<QAbstractButton*>(FindControl(QLatin1String(kSevenColourName)));
    hex_ = qobject_cast<QLabel*>(FindControl(QLatin1String(kHexName)));
    // A missing control leaves a null pointer, and later methods check these pointers before use.
    for (int c = 0; c < 3; ++c) {
        channels_[size_t(c)] =
            qobject_cast<QLineEdit*>(FindControl(QLatin1String(kChannelNames[c])));
    }
    for (int i = 0; i < palette::kSwatchCount; ++i) {
        presets_[size_t(i)] =
            qobject_cast<ui::COptionUI*>(FindControl(kPresetPrefix + QString::number(i)));
        collected_[size_t(i)] =
            qobject_cast<ui::COptionUI*>(FindControl(kCollectedPrefix + QString::number(i)));
        // A layout without a swatch still opens; the file keeps that swatch's entry as is.
        if (presets_[size_t(i)] == nullptr || collected_[size_t(i)] == nullptr) {
            qCWarning(lcColorSelect, "the palette layout lacks swatch %d", i);
        }
    }
    if (palette_ == nullptr) qCWarning(lcColorSelect, "the palette layout has no \"Pallet\"");
}

void CColorSelectWnd::SetDpi(int dpi) {
    // The mismatch is only logged; the requested dpi is still passed to ScaleDialog.
    if (CMsgWnd::SupportedDpi(dpi) != dpi) qCWarning(lcColorSelect, "SET_WND DPI SET ERROR");
    ScaleDialog(*this, QSize(kDesignWidth, kDesignHeight), dpi);
}

void CColorSelectWnd::SetCurrentColour(quint32 argb) {
    if (preview_ != nullptr) {
        // Dropping the image makes the preview show the plain colour without changing
        // sevenColour_.
        preview_->SetBkImage(QString());
        preview_->SetBkColor(argb);
    }
    if (palette_ != nullptr) palette_->SetSelectColor(argb);
    // Unlike TakeColour, this neither fills a collected swatch nor saves the file.
    current_ = argb;
    ShowChannels();
}

quint32 CColorSelectWnd::ChosenColour() const {
    // OK reads its answer from the preview, not from current_.
    return preview_ != nullptr ? preview_->GetBkColor() : 0;
}

void CColorSelectWnd::SetSevenColour(bool on) {
    sevenColour_ = on;
    if (sevenColourCheck_ != nullptr) ui::SetCheckedSilently(sevenColourCheck_, on);
    if (preview_ != nullptr) preview_->SetBkImage(on ? kSevenColourImage : QString());
}

void CColorSelectWnd::EnableSevenColour(bool enabled) {
    if (sevenColourCheck_ != nullptr) sevenColourCheck_->setEnabled(enabled);
    if (QWidget* layout = FindControl(QLatin1String(kSevenColourLayout))) {
        layout->setVisible(enabled);
    }
    // Taking the choice away also clears the flag, the check box and the preview's strip.
    if (!enabled) SetSevenColour(false);
}

void CColorSelectWnd::ShowChannels() {
    // Alpha is ignored: 0xFF12AB05 gives the edits 18, 171 and 5 and the label "#12AB05". The mask
    // and padding keep leading zeros, so 0xFF0000FF becomes "#0000FF".
    const int values[3] = {int((current_ >> 16) & 0xFF), int((current_ >> 8) & 0xFF),
                           int(current_ & 0xFF)};
    for (int c = 0; c < 3; ++c) {
        if (QLineEdit* edit = channels_[size_t(c)]) edit->setText(QString::number(values[c]));
    }
    if (hex_ != nullptr) {
        hex_->setText(QLatin1Char('#') + QString::number(current_ & 0xFFFFFFu, 16)
                                             .rightJustified(6, QLatin1Char('0'))
                                             .toUpper());
    }
}

void CColorSelectWnd::FillCollected(int index, std::optional<quint32> colour) {
    ui::COptionUI* swatch = collected_[size_t(index)];
    if (swatch == nullptr) return;
    // An empty swatch is painted with the dark tile colour and a border of size 1; a filled one
    // gets its own colour and no border.
    swatch->SetBkColor(colour.value_or(kEmptySwatchColour));
    swatch->SetUserData(colour ? QLatin1String(palette::kFilledUserData) : QString());
    swatch->SetAttribute(QStringLiteral("bordersize"),
                         colour ? QStringLiteral("0") : QStringLiteral("1"));
    if (!colour) swatch->SetAttribute(QStringLiteral("bordercolor"), kEmptySwatchBorder);
}

void CColorSelectWnd::LoadPalette() {
    // Shows current_ and the seven-colour flag again, so values set before this notification reach
    // the controls.
    SetCurrentColour(current_);
    SetSevenColour(sevenColour_);
    const std::optional<palette::PaletteContents> contents = store_.Load();
    if (!contents) {
        qCWarning(lcColorSelect, "no palette file could be read; the layout's swatches are used");
    } else {
        // A file without a preset index leaves presetIndex_ as it is.
        if (contents->presetIndex) presetIndex_ = *contents->presetIndex;
        for (int i = 0; i < palette::kSwatchCount; ++i) {
            const auto& entry = contents->collected[size_t(i)];
            if (!entry) continue;  // no colour in the file: the layout's swatch stays
            const bool filled = entry->userData == palette::kFilledUserData;
            FillCollected(i, filled ? std::optional<quint32>(entry->colour) : std::nullopt);
            if (collected_[size_t(i)] != nullptr) {
                // The file's user data overwrites what FillCollected set, so an entry not marked
                // filled keeps its own stored string.
                collected_[size_t(i)]->SetUserData(QString::fromStdString(entry->userData));
            }
        }
    }
    // No collected swatch waits for a colour until the user picks one.
    collectedIndex_ = -1;
    for (ui::COptionUI* swatch : collected_) {
        if (swatch != nullptr) swatch->Selected(false, false);
    }
}

void CColorSelectWnd::SavePresets() {
    // Presets missing from the layout go out as empty entries.
    std::array<std::optional<std::uint32_t>, palette::kSwatchCount> colours{};
    for (int i = 0; i < palette::kSwatchCount; ++i) {
        if (presets_[size_t(i)] != nullptr) colours[size_t(i)] = presets_[size_t(i)]->GetBkColor();
    }
    if (!store_.SavePresets(colours, presetIndex_)) ShowSaveFailure();
}

void CColorSelectWnd::SaveCollected() {
    std::array<std::optional<palette::CollectedSwatch>, palette::kSwatchCount> swatches{};
    for (int i = 0; i < palette::kSwatchCount; ++i) {
        const ui::COptionUI* swatch = collected_[size_t(i)];
        if (swatch == nullptr) continue;
        // Empty swatches are stored as white, not as the dark colour they are drawn with.
        swatches[size_t(i)] =
            palette::CollectedSwatch{IsFilled(swatch) ? swatch->GetBkColor() : kEmptyStoredColour,
                                     swatch->GetUserData().toStdString()};
    }
    if (!store_.SaveCollected(swatches, collectedIndex_)) ShowSaveFailure();
}

void CColorSelectWnd::ShowSaveFailure() {
    qCWarning(lcColorSelect, "the palette file %s cannot be written",
              PathToUtf8(store_.WorkingFile()).c_str());
    QWidget* hint = FindControl(QLatin1String(kHintName));
    if (hint == nullptr) return;
    ui::LanguageTexts::BindText(hint, "text", QLatin1String(kNotSavedKey));
    hint->setProperty("role", QStringLiteral("error"));
    // Style sheets do not re-evaluate a dynamic-property selector on their own; unpolish and
    // polish re-apply the rules for the new "role".
    hint->style()->unpolish(hint);
    hint->style()->polish(hint);
}

void CColorSelectWnd::ApplyToCollected() {
    // This applies only when the user picked a collected swatch that is still selected. After
    // LoadPalette the index is -1, so picked colours fill nothing until then.
    if (collectedIndex_ >= 0 && collectedIndex_ < palette::kSwatchCount) {
        ui::COptionUI* swatch = collected_[size_t(collectedIndex_)];
        if (swatch != nullptr && swatch->IsSelected()) {
            FillCollected(collectedIndex_, current_);
            SaveCollected();
        }
    }
    if (preview_ != nullptr) preview_->SetBkColor(current_);
    // Any picked colour ends the seven-colour choice.
    SetSevenColour(false);
}

void CColorSelectWnd::TakeColour(quint32 argb) {
    current_ = argb;
    if (palette_ != nullptr) palette_->SetSelectColor(argb);
    ApplyToCollected();
    ShowChannels();
}

void CColorSelectWnd::OnPresetSelected(int index) {
    presetIndex_ = index;
    // The preset index is saved before the colour is taken, so the file records the choice even
    // when that preset control is missing.
    SavePresets();
    if (presets_[size_t(index)] != nullptr) TakeColour(presets_[size_t(index)]->GetBkColor());
}

void CColorSelectWnd::OnCollectedSelected(int index) {
    // Recorded even for an empty swatch, which TakeColour then fills with the next colour picked.
    collectedIndex_ = index;
    const ui::COptionUI* swatch = collected_[size_t(index)];
    // An empty swatch only waits for the next colour.
    if (swatch == nullptr || !IsFilled(swatch)) return;
    // Saving here also stores the new collected index together with the swatches.
    SaveCollected();
    SetCurrentColour(swatch->GetBkColor());
    SetSevenColour(false);
}

void CColorSelectWnd::OnSwatchChosen(const QString& name) {
    // The collected prefix is tested first; a name matching neither prefix is ignored.
    if (const int index = SwatchIndex(name, kCollectedPrefix); index >= 0) {
        OnCollectedSelected(index);
    } else if (const int preset = SwatchIndex(name, kPresetPrefix); preset >= 0) {
        OnPresetSelected(preset);
    }
}

void CColorSelectWnd::OnChannelsLeft() {
    int values[3] = {};
    for (int c = 0; c < 3; ++c) {
        QLineEdit* edit = channels_[size_t(c)];
        if (edit == nullptr) continue;
        // Each edit's leading number is clamped, so 300 becomes 255 and -4 becomes 0, and the edit
        // is rewritten with the result. A missing edit contributes 0.
        values[c] = std::clamp(LeadingDecimal(edit->text().toStdString()), 0, 255);
        edit->setText(QString::number(values[c]));
    }
    // Alpha is always opaque: edits of 18, 171 and 5 give 0xFF12AB05.
    TakeColour(0xFF000000u | quint32(values[0]) << 16 | quint32(values[1]) << 8 |
               quint32(values[2]));
}

void CColorSelectWnd::Notify(const ui::Notification& msg) {
    const QString name = msg.SenderName();
    if (msg.type == ui::notify_type::kWindowInit) {
        LoadPalette();
    } else if (msg.type == ui::notify_type::kClick) {
        if (ui::IsControlName(name, "closebtn") || ui::IsControlName(name, "laterbtn")) {
            Close(0);
            return;
        }
        if (ui::IsControlName(name, "okbtn")) {
            // Numbers typed and not yet left count as left: OK answers what the edits show.
            for (int c = 0; c < 3; ++c) {
                // One OnChannelsLeft reads all three edits, so the first modified edit is enough.
                if (channels_[size_t(c)] != nullptr && channels_[size_t(c)]->isModified()) {
                    OnChannelsLeft();
                    break;
                }
            }
            if (palette_ == nullptr) {
                // Without a palette the dialog closes with kColourNoPalette, which
                // ChooseStageColour turns into no colour.
                Close(kColourNoPalette);
                return;
            }
            // The preview's colour becomes current_, which ChooseStageColour reads after the modal
            // loop returns.
            current_ = ChosenColour();
            Close(kColourChosen);
            return;
        }
        // A swatch chosen again selects nothing new, yet the user wants its colour back.
        auto* option = qobject_cast<ui::COptionUI*>(msg.sender.data());
        if (option != nullptr && option->IsSelected()) OnSwatchChosen(name);
        // Caption buttons handled there skip the base Notify.
        if (HandleCaptionButton(name)) return;
    } else if (msg.type == ui::notify_type::kSelectChanged) {
        if (ui::IsControlName(name, kSevenColourName)) {
            // A nonzero wParam means checked; only the flag and the preview change here, since the
            // check box sent the notification itself.
            sevenColour_ = msg.wParam != 0;
            if (preview_ != nullptr)
                preview_->SetBkImage(sevenColour_ ? kSevenColourImage : QString());
        } else if (msg.wParam != 0) {
            OnSwatchChosen(name);
        }
    } else if (msg.type == ui::notify_type::kKillFocus || msg.type == ui::notify_type::kReturn) {
        // Leaving any channel edit, or pressing Return in it, takes all three channels at once.
        for (const char* channel : kChannelNames) {
            if (ui::IsControlName(name, channel)) {
                OnChannelsLeft();
                break;
            }
        }
    } else if (msg.type == ui::notify_type::kColorChanged) {
        // Only colour changes sent by the palette itself are taken.
        if (palette_ != nullptr && msg.sender == palette_) TakeColour(palette_->GetSelectColor());
    }
    ui::CWindowBase::Notify(msg);
}

std::optional<quint32> ChooseStageColour(QWidget* owner, int dpi, quint32 current,
                                         const std::function<void(QWidget*)>& opened) {
    // One chooser at a time: a second request shows the open one instead.
    static QPointer<CColorSelectWnd> open;
    // The static pointer becomes null once the open chooser is deleted, so the next call builds a
    // new one.
    if (open) {
        open->raise();
        open->activateWindow();
        return std::nullopt;
    }
    QPointer<CColorSelectWnd> window =
        new CColorSelectWnd(palette::PaletteStore::ForProgram(), owner);
    if (!window->Create(QStringLiteral("PalletDialog"),
                        QSize(CColorSelectWnd::kDesignWidth, CColorSelectWnd::kDesignHeight))) {
        qCWarning(lcColorSelect, "the colour chooser cannot be built from its layout");
        delete window;
        return std::nullopt;
    }
    // Set only after Create succeeded, so a failed build never blocks later calls.
    open = window;
    window->SetDpi(dpi);
    window->SetCurrentColour(current);
    window->EnableSevenColour(false);
    window->CenterWindow();
    if (opened) opened(window);
    const int result = window->ShowModal();
    if (!window) return std::nullopt;  // the owner took it along
    const quint32 chosen = window->CurrentColour();
    delete window;
    // Closing, "laterbtn" and kColourNoPalette all return nothing.
    if (result != kColourChosen) return std::nullopt;
    return chosen;
}

}  // namespace rerov::shell
