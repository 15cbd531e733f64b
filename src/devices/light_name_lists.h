#pragma once
// The lighting's name lists every lit family loads the same way: the mode names, their
// visibility and device codes and the area light names of the family's row of the factory
// light data, and the custom light names of the profile folder's light configuration.

#include <filesystem>
#include <optional>

#include "devices/czidira_usb_device.h"
#include "profiles/json_file_cache.h"

namespace rerov {

class LightNameLists {
  public:
    /// LoadNameLists of a family (UI thread): fills the mode, area light and custom light
    /// lists of `lists` for factory row `defaultDataIndex`, the custom light names from
    /// `folder`'s light configuration read through `folderFiles` (none when `folder` is
    /// empty). The factory file is read once while its place stays the same.
    void Fill(DeviceNameLists* lists, int defaultDataIndex, const std::filesystem::path& folder,
              JsonFileCache& folderFiles);

  private:
    std::optional<DeviceNameLists> factoryNames_;
    std::filesystem::path factoryNamesFile_;
};

}  // namespace rerov
