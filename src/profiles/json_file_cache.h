#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

#include "profiles/json_file_io.h"

namespace rerov {

/// Small JSON files read on every use (a device's macro list, macro files and light
/// configuration, read for each apply and download), parsed only when their bytes changed. Every
/// Read reads the file again, so another program's change is always seen, however soon it came and
/// whatever the file's size and times say; an unchanged file costs its read, not its parse. Not
/// thread-safe: owned and used by one thread.
class JsonFileCache {
  public:
    /// At most this many files are kept; past it the cache starts afresh.
    static constexpr std::size_t kMaxFiles = 64;

    /// The device objects (UI thread) and the libraries they hand it to: the file as
    /// JsonFileIO::ReadJson would give it within `limits` (one kind of file per cache). The
    /// reference stays valid until the next Read.
    const JsonReadResult& Read(const std::filesystem::path& path,
                               const JsonReadLimits& limits = kProfileFileLimits);

  private:
    struct Parsed {
        std::string bytes;
        JsonReadResult result;
    };
    std::map<std::filesystem::path, Parsed> files_;
    JsonReadResult refused_;
};

}  // namespace rerov
