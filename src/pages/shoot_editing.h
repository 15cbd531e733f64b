#pragma once
// ShootEditing: the shooting-pattern editor on a page whose layout has a
// "shoot_editor_place" (the mouse's). It builds the editor over the mouse's gun files, routes
// its controls through the page's pump, reports every refused file operation, asks before a
// gun is reset, and sends the four patterns with the mouse device's CommitShootData. UI
// thread only.

#include <QObject>
#include <QString>

class QWidget;

#include "devices/mouse/shoot_files.h"

namespace rerov::editors {
class CShootControlUI;
}

namespace rerov {

class CDevicePageUI;

class ShootEditing : public QObject {
    Q_OBJECT
  public:
    /// Builds the editor into `page` and routes it; null when the page has no place for it
    /// or the editor's layout cannot be built.
    static ShootEditing* Attach(CDevicePageUI& page);
    static ShootEditing* Of(CDevicePageUI& page);

    editors::CShootControlUI* Editor() const { return editor_; }

    /// The routes' actions, for the page and its tests: each reports a failure through the
    /// page's host. Save writes the edited bullet; Send saves an edit not saved yet, then
    /// sends the patterns on the page's commit worker, `control` busy until the outcome
    /// (nothing when the page's device is not a mouse).
    void Save();
    void Send(QWidget* control = nullptr);
    /// Resets the gun after the host's confirmation (nothing without a host).
    void Reset();
    /// The gun from `path` / to `path` (the routes ask for it with a file dialog).
    void Import(const QString& path);
    void Export(const QString& path);

  private:
    ShootEditing(CDevicePageUI& page, editors::CShootControlUI* editor);
    // A gun's file was replaced: the device's pattern names and the key editor follow.
    void PatternsChanged();
    void SetUpRoutes();
    // The bullet the edits show differs from the one the gun's file holds.
    bool HasUnsavedEdit() const;
    // Says what went wrong with a file operation (nothing when it went well); true when Ok.
    bool Report(const mouse::ShootFileOutcome& outcome) const;

    CDevicePageUI& page_;
    editors::CShootControlUI* editor_;
};

}  // namespace rerov
