#pragma once
// ProfileBarRoutes: the profile bar's routing on its page. Its commands ask first (through
// the page's host) and show what the store refused; import and export go through file
// dialogs over the page's window; a run of selections in the profile combo becomes one
// switch, by timer 1055 of these routes; the feature tabs switch the page. A profile the
// bar now shows is loaded by the page and downloaded (CommitProfile) with the report. UI
// thread only.

#include <QObject>

namespace rerov {

class CDevicePageUI;

/// The file dialogs' filter of profile files.
inline constexpr const char* kProfileFileFilter = "Profile Files(*.json)";
/// The timer of the coalesced profile switch, and its delay: rapid selections become one.
inline constexpr int kTimerProfileSwitch = 1055;
inline constexpr int kProfileSwitchDelayMs = 400;

class ProfileBarRoutes : public QObject {
    Q_OBJECT
  public:
    /// Adds the bar's rows to `page`'s pump; null when the page has no profile bar. The page
    /// owns the result. Called once, by the page when its editors are built.
    static ProfileBarRoutes* Attach(CDevicePageUI& page);
    /// The routes of `page`, or null. The switch timer is theirs (ui::IsControlTimerArmed).
    static ProfileBarRoutes* Of(CDevicePageUI& page);

  protected:
    /// Timer 1055 fired: the bar's selected profile becomes the page's.
    bool event(QEvent* event) override;

  private:
    explicit ProfileBarRoutes(CDevicePageUI& page);
    void SetUpRoutes();

    CDevicePageUI& page_;
};

}  // namespace rerov
