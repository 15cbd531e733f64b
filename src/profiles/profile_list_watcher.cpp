#include "profiles/profile_list_watcher.h"

namespace rerov {

ProfileListWatcher::ProfileListWatcher(ProfileStore& store,
                                       std::function<void(RefreshResult)> onOutsideChange)
    : store_(store),
      onOutsideChange_(std::move(onOutsideChange)),
      watch_(store.Folder(), {kProfileListFileName}, [this] { Check(); }) {}

void ProfileListWatcher::Check() {
    const RefreshResult result = store_.Refresh();
    if (result == RefreshResult::Busy) {
        watch_.SettleAgain();  // another program is still at work; look again when it is done
        return;
    }
    if (result != RefreshResult::Unchanged && onOutsideChange_) onOutsideChange_(result);
}

}  // namespace rerov
