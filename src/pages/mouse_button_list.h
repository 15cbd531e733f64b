#pragma once
// MouseButtonList: the list beside the mouse picture ("device_setkeyinfo_list"), one row per
// button with its name and what it does now, kept in step with the page's key labels
// (KeyButtonLabels). Clicking a row opens that button in the key editor, as a click on the
// picture does; the row of the button being edited is the selected one. The picture's logo
// (the light whose tip is "logo" in the layout) tells the lighting mode shown. UI thread
// only.

#include <QObject>

class QListWidget;
class QWidget;

namespace rerov {

class CDevicePageUI;
class KeyButtonLabels;

inline constexpr const char* kMouseButtonListName = "device_setkeyinfo_list";

class MouseButtonList : public QObject {
    Q_OBJECT
  public:
    /// The list of `page`, filled and routed; null when the page has no key labels (no
    /// mouse) or no list. The page owns the result.
    static MouseButtonList* Attach(CDevicePageUI& page);

    /// Every row shows its button's name and label again (the labels were made again:
    /// new settings, a new language).
    void ShowAll();
    /// Row `button` shows the button's name and label again.
    void ShowButton(int button);
    /// The logo's tip: "Logo", then the lighting and the name of the mode the page shows.
    void ShowLogoTip();

  private:
    MouseButtonList(CDevicePageUI& page, const KeyButtonLabels& labels, QListWidget* list);
    void ShowSelection(int button);
    // The tip is made again whenever it is about to show: the mode may have changed.
    bool eventFilter(QObject* watched, QEvent* event) override;

    CDevicePageUI& page_;
    const KeyButtonLabels& labels_;
    QListWidget* list_;
    QWidget* logo_ = nullptr;
};

}  // namespace rerov
