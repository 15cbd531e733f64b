#pragma once

#include <QFileSystemWatcher>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace rerov {

/// Watches a family folder and some files in it, and calls back once a burst of changes has
/// settled (a save is a few file events). The files are watched too because some writers
/// rewrite them in place, which the folder does not notice. Needs the thread's event loop;
/// UI thread in the program.
class SettledFolderWatch {
  public:
    /// Changes come to rest within this many milliseconds.
    static constexpr int kSettleMs = 100;

    /// Watches `folder` (nothing while it is empty or missing) and its `files` (those that
    /// exist); `onSettled` runs after each settled burst.
    SettledFolderWatch(std::filesystem::path folder, std::vector<std::string> files,
                       std::function<void()> onSettled);
    SettledFolderWatch(const SettledFolderWatch&) = delete;
    SettledFolderWatch& operator=(const SettledFolderWatch&) = delete;

    /// Calls back again once the settle time has passed (another program is still at work).
    void SettleAgain() { settle_.start(); }

  private:
    void Watch();

    std::filesystem::path folder_;
    std::vector<std::string> files_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

}  // namespace rerov
