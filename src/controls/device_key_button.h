#pragma once

#include <functional>

#include "controls/button_base.h"

namespace rerov::ui {

/// What changed about a key, for the picture that draws it.
enum class KeyChange {
    Light,  // its light colour, level or on flag
    Marks,  // its set or unset mark (hover and press reach the panel as events)
    Look,   // its cap, label or images: the picture's cached layers are drawn again
};

/// One key of a device picture: the button's own images, then (when lit) the "lightimage"
/// tinted with the light colour at the light level, then the unset and set marks, then its
/// label. Inside a select panel the panel draws the key (from its cached layers, with the
/// pieces below) and is told what changed; alone, the key paints itself.
class CDeviceKeyButtonUI : public CButtonUI {
    Q_OBJECT
  public:
    /// Creates an unlit key with both marks hidden.
    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);
    QString GetClass() const override { return QStringLiteral("DeviceKeyButton"); }
    bool SetAttribute(const QString& name, const QString& value) override;

    /// Stores colour (byte 0 red, byte 1 green, byte 2 blue, as in the pages' light colour list),
    /// level (0..255) and on flag of the light; when they changed, a panel around the key redraws
    /// this key's light at its next paint (a key alone waits for its next paint).
    void SetKeyLight(quint32 colour, int level, int on);
    /// Light colour 0xRRGGBB (255 at start).
    quint32 GetLightColour() const { return lightColour_; }
    /// Light level (200 at start).
    int GetLightLevel() const { return lightLevel_; }
    /// Light on flag (0 at start).
    int GetLightOn() const { return lightOn_; }

    /// 0 shows the key-set mark; repaints when it changed.
    void SetKeySetMarkHidden(int hidden);
    /// The set-mark hidden flag.
    int GetKeySetMarkHidden() const { return setMarkHidden_; }
    /// 0 shows the key-unset mark; repaints when it changed.
    void SetKeyUnsetMarkHidden(int hidden);
    /// The unset-mark hidden flag.
    int GetKeyUnsetMarkHidden() const { return unsetMarkHidden_; }
    /// 1 draws the "selectedimage" over the whole key: the key is the one the editor edits
    /// (a selection, not a mark of an edit); repaints when it changed.
    void SetKeyChosen(int chosen);
    int GetKeyChosen() const { return chosen_; }
    /// A mark the pages keep with the key; not drawn.
    void SetPendingMark(int pending);
    /// The pending mark.
    int GetPendingMark() const { return pendingMark_; }
    /// Set by the select panel when a drag ends; no repaint.
    void SetKeySelected(int selected) { selected_ = selected; }
    /// 1 when the last drag of the panel touched the key.
    int IsKeySelected() const { return selected_; }

    /// The "lightimage" description.
    QString GetLightImage() const { return lightImage_; }
    /// The "keysetimage" description.
    QString GetKeySetImage() const { return keySetImage_; }
    /// The "keyunsetimage" description.
    QString GetKeyUnsetImage() const { return keyUnsetImage_; }
    void SetText(const QString& text) override;

    /// Neither hovered nor pressed.
    bool IsAtRest() const { return !hot_ && !pushed_; }
    /// How a key looks: as it shows now (hovered, pressed or at rest), or at rest whatever it
    /// shows.
    enum class Look { Shown, AtRest };
    /// The pieces the panel's layers are drawn from, in the key's coordinates (UI thread):
    /// the cap (backgrounds and the state image, without light or marks), ...
    void PaintCap(QPainter& painter, Look look);
    /// ... the label (and border), drawn over the light, ...
    void PaintLabel(QPainter& painter, Look look);
    /// ... and the shown set and unset marks, clipped to `paint`.
    void PaintMarks(QPainter& painter, const QRect& paint);
    /// Where a mark is drawn, in the key's coordinates: the marks are badges drawn for a square
    /// key, so a wider or taller key keeps them round, in its top right corner.
    QRect MarkBox() const;
    /// True when PaintMarks draws something.
    bool HasShownMarks() const {
        return (unsetMarkHidden_ == 0 && !keyUnsetImage_.isEmpty()) ||
               (setMarkHidden_ == 0 && !keySetImage_.isEmpty()) ||
               (chosen_ != 0 && !selectedImage_.isEmpty());
    }

  protected:
    void PaintStatusImage(QPainter& painter, const QRect& paint) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Tells the panel around the key, else repaints the key itself.
    void Changed(KeyChange change);
    // Runs `paint` with the key as it shows now, or as at rest.
    void PaintAs(Look look, const std::function<void()>& paint);

    QString lightImage_;
    QString keySetImage_;
    QString keyUnsetImage_;
    QString selectedImage_;
    quint32 lightColour_ = 255;
    int lightLevel_ = 200;
    int lightOn_ = 0;
    int setMarkHidden_ = 1;
    int unsetMarkHidden_ = 1;
    int pendingMark_ = 0;
    int selected_ = 0;
    int chosen_ = 0;
};

}  // namespace rerov::ui
