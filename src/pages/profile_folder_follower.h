#pragma once
// ProfileFolderFollower: tells a page that the profiles or macros of a family's folder
// changed (another program, such as rerovctl, saved a profile or the macro list), once a
// burst of file events has settled. Only files that hold profiles or macros count: the
// profile list, which merely reading the profiles may rewrite, does not. The page's own
// saves are reported too: what follows must be cheap and must not undo edits in progress.
// UI thread only (needs its event loop).

#include <QObject>
#include <filesystem>
#include <functional>

#include "profiles/settled_folder_watch.h"

namespace rerov {

class ProfileFolderFollower : public QObject {
  public:
    /// Watches `folder` (nothing when it is empty or missing) and calls `onChange` on the UI
    /// thread after each settled burst of changes. Owned by `parent`.
    ProfileFolderFollower(const std::filesystem::path& folder, std::function<void()> onChange,
                          QObject* parent);

  private:
    // Names, sizes and times of the profile and macro files, in name order.
    QString Fingerprint() const;

    QString folder_;
    QString seen_;  // the fingerprint last reported (or found at the start)
    std::function<void()> onChange_;
    SettledFolderWatch watch_;
};

}  // namespace rerov
