#pragma once
// The colour chooser: a palette, twenty preset swatches, twenty swatches the user fills with
// colours of their own, the red, green and blue of the colour as numbers, a preview and the
// seven-colour choice. The swatches and the collected colours persist in the palette file
// (model/palette/palette_file.h). The mouse's stage colours are chosen with it.

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "controls/window_base.h"
#include "model/palette/palette_file.h"

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace rerov::ui {
class CColorPaletteUI;
class CControlUI;
class COptionUI;
}  // namespace rerov::ui

namespace rerov::shell {

/// The chooser's result when the user confirmed a colour.
inline constexpr int kColourChosen = 1;
/// The result when confirmed without a palette to take the colour from.
inline constexpr int kColourNoPalette = 2;

/// The window (layout "PalletDialog.xml"), shown modally by ChooseStageColour. UI thread only.
class CColorSelectWnd : public ui::CWindowBase {
    Q_OBJECT
  public:
    /// The window's size at 96 DPI.
    static constexpr int kDesignWidth = 800;
    static constexpr int kDesignHeight = 572;

    /// A chooser that keeps its swatches in the files of `store`.
    explicit CColorSelectWnd(palette::PaletteStore store, QWidget* owner = nullptr);

    QString GetSkinFile() const override { return QStringLiteral("PalletDialog.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("ColorSelectWnd"); }
    void Notify(const ui::Notification& msg) override;

    /// Makes `argb` the colour being chosen: the preview shows it (without the seven-colour
    /// image), the palette selects it, the edits show its red, green and blue (and
    /// "color_hex_label" the colour as "#RRGGBB").
    void SetCurrentColour(quint32 argb);
    /// The colour being chosen, 0xAARRGGBB.
    quint32 CurrentColour() const { return current_; }
    /// The colour the preview shows: what OK answers; 0 when the layout has no preview.
    quint32 ChosenColour() const;
    /// Sets the seven-colour flag: "7color" follows without a notification and the preview
    /// shows the seven-colour strip while it is set.
    void SetSevenColour(bool on);
    bool SevenColour() const { return sevenColour_; }
    /// Offers the seven-colour choice or takes it away (then "7color" is disabled and
    /// unchecked and "7color_layout" hidden).
    void EnableSevenColour(bool enabled);
    /// Scales the window to `dpi` (the owner's; an unsupported value becomes 96).
    void SetDpi(int dpi);

    /// The selected preset swatch (4 until the file or the user says otherwise).
    int PresetIndex() const { return presetIndex_; }
    /// The collected swatch the next colour goes into; -1 when none was chosen.
    int CollectedIndex() const { return collectedIndex_; }

  protected:
    void InitWindow() override;

  private:
    // Window start-up: the palette file into the swatches, the opener's colour again.
    void LoadPalette();
    // A colour the user picked (preset, edits, palette): it becomes the current colour and
    // goes into the collected swatch waiting for one.
    void TakeColour(quint32 argb);
    // Stores the current colour in the selected collected swatch (and saves), then shows
    // it in the preview.
    void ApplyToCollected();
    void ShowChannels();
    // A swatch the user chose, by its control name (others are ignored).
    void OnSwatchChosen(const QString& name);
    void OnPresetSelected(int index);
    void OnCollectedSelected(int index);
    void OnChannelsLeft();
    void SavePresets();
    void SaveCollected();
    // Tells the user that the palette file could not be written.
    void ShowSaveFailure();
    // Gives collected swatch `index` a colour of its own or makes it empty.
    void FillCollected(int index, std::optional<quint32> colour);

    palette::PaletteStore store_;
    quint32 current_ = 0xFFFFFFFFu;
    int presetIndex_ = 4;
    int collectedIndex_ = 0;
    bool sevenColour_ = false;
    ui::CColorPaletteUI* palette_ = nullptr;
    ui::CControlUI* preview_ = nullptr;
    QAbstractButton* sevenColourCheck_ = nullptr;
    std::array<QLineEdit*, 3> channels_{};
    QLabel* hex_ = nullptr;
    std::array<ui::COptionUI*, palette::kSwatchCount> presets_{};
    std::array<ui::COptionUI*, palette::kSwatchCount> collected_{};
};

/// Opens the chooser modally over `owner` at `dpi` (the owner's), centred, with `current`
/// as the colour and no seven-colour choice; its swatches are those of the program's palette
/// file. Returns the chosen colour when the user confirmed, nothing when they cancelled or
/// closed it, when its layout is missing, or when a chooser is already open (that one comes
/// to the front). `opened` (may be empty) gets the window before it shows. UI thread only.
std::optional<quint32> ChooseStageColour(QWidget* owner, int dpi, quint32 current,
                                         const std::function<void(QWidget*)>& opened = {});

}  // namespace rerov::shell
