#pragma once
// MouseButtonList: the list beside the mouse picture ("device_setkeyinfo_list"), one row per
// button with its name and what it does now, kept in step with the labels the mouse object
// gives its buttons. Clicking a row opens that button in the key editor, as a click on the
// picture does; the row of the button being edited is the selected one. UI thread only.

#include <QObject>

#include "devices/mouse/mouse_device.h"
#include "pages/device_settings_panel.h"

class QListWidget;

namespace rerov {

class CDevicePageUI;

inline constexpr const char* kMouseButtonListName = "device_setkeyinfo_list";

class MouseButtonList : public QObject, public DeviceSettingsPanel {
    Q_OBJECT
  public:
    /// The list of `page`, filled and routed; null when the page shows no mouse or has no
    /// list. The page owns the result.
    static MouseButtonList* Attach(CDevicePageUI& page);
    ~MouseButtonList() override;

    /// Every row shows its button's name and the mouse object's label again.
    void ShowAll();
    /// Row `button` shows the button's name and label again.
    void ShowButton(int button);

    // DeviceSettingsPanel
    void ShowDeviceSettings(CZidiraUSBDevice& device) override;
    void ShowAudioLightSetting(const AudioLightWords&) override {}

  protected:
    /// A language change (handed on by the page): the names follow.
    bool event(QEvent* event) override;

  private:
    MouseButtonList(CDevicePageUI& page, CZidiraMouseDevice& mouse, QListWidget* list);
    void ShowSelection(int button);

    CDevicePageUI& page_;
    CZidiraMouseDevice& mouse_;
    QListWidget* list_;
};

}  // namespace rerov
