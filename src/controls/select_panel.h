#pragma once

#include <QEvent>
#include <vector>

#include "controls/control_base.h"
#include "controls/device_key_button.h"
#include "controls/picture_layers.h"

namespace rerov::ui {

/// A device's picture: its direct "DeviceKeyButton" children are its keys, drawn by the panel
/// in one pass from cached layers (PictureLayers) instead of each key painting itself. The keys
/// stay widgets for everything else: the pointer, tooltips, accessibility, the double click.
/// A frame of the lighting redraws only the keys whose light changed, a hovered or pressed key
/// in its look; marks are drawn over the layers. The panel is opaque: the layers hold what is
/// behind it, so nothing behind it repaints with it.
///
/// Dragging a rectangle over it selects exactly the keys whose rectangles it touches and sends
/// "click_select_end". A press and release without a move selects nothing and sends nothing.
/// While the drag is under way the panel draws the rectangle ("selectcolor" fill,
/// "selectbordercolor" frame, ARGB) and the pending mark ("keyunsetimage") on every key it
/// touches, so the user sees what the drag will select before letting go.
class CSelectPanelUI : public CVerticalLayoutUI {
    Q_OBJECT
  public:
    /// Creates an empty panel.
    explicit CSelectPanelUI(QWidget* parent = nullptr);
    QString GetClass() const override { return QStringLiteral("SelectPanel"); }
    bool SetAttribute(const QString& name, const QString& value) override;

    /// The rectangle of the current or last drag, in panel coordinates.
    QRect SelectionRect() const { return selection_; }
    /// True while a drag is under way.
    bool IsDragging() const { return dragging_; }

    /// Called by a key of the panel (UI thread) when `change` happened to it; schedules the
    /// repaint of what it touches.
    void KeyChanged(CDeviceKeyButtonUI& key, KeyChange change);
    /// The keys of the picture in child order: for the pages and the remote-UI driver.
    const std::vector<CDeviceKeyButtonUI*>& Keys() const;
    /// The shown key under `pos` (panel coordinates), or null in a gap or outside.
    CDeviceKeyButtonUI* KeyAt(const QPoint& pos) const;
    /// Bytes held by the cached layers (0 before the first paint); for the benches.
    qint64 LayerBytes() const { return layers_.Bytes(); }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Press(const QPoint& pos);
    void Move(const QPoint& pos);
    void Release();
    void LookChanged();
    // `key` was entered, left, pressed or released: its hovered or pressed look may change.
    void LookMayChange(CDeviceKeyButtonUI& key);
    void WatchKeyEvent(CDeviceKeyButtonUI& key, QEvent::Type type);
    // Schedules the repaint of what a drag rectangle changing from `before` to `after`
    // touches: both rectangles and the keys that came under it or left it.
    void UpdateDrag(const QRect& before, const QRect& after);
    void PaintDrag(QPainter& painter, const QRegion& region);

    bool pressed_ = false;
    bool dragging_ = false;
    QPoint anchor_;
    QRect selection_;
    quint32 selectColour_ = 0x3033A0FF;
    quint32 selectBorderColour_ = 0xFF33A0FF;
    PictureLayers layers_;
    // The keys, found again only when a child comes or goes: a frame needs them twice.
    mutable std::vector<CDeviceKeyButtonUI*> keys_;
    mutable bool keysKnown_ = false;
    bool lookChanged_ = true;
    // Keys whose light, hover or press changed since the last paint (kept allocated between
    // frames); cleared when a key leaves.
    std::vector<CDeviceKeyButtonUI*> changedKeys_;
    QRect lightBounds_;  // around the lights changed since the last update asked for
    bool lightUpdateQueued_ = false;
};

}  // namespace rerov::ui
