/*
 * Keeps each path's parsed result together with the exact bytes it came from, and parses again
 * only when a fresh read of the file differs.
 */
#include "profiles/json_file_cache.h"

#include <utility>

namespace rerov {

const JsonReadResult& JsonFileCache::Read(const std::filesystem::path& path,
                                          const JsonReadLimits& limits) {
    std::string bytes;
    const JsonReadStatus status = JsonFileIO::ReadJsonText(path, limits, &bytes);
    // A refused read drops the path's entry and returns the shared refused_ result, which the next
    // refusal overwrites.
    if (status != JsonReadStatus::Ok) {
        files_.erase(path);
        refused_ = JsonReadResult{status, Json::Value()};
        return refused_;
    }
    const auto kept = files_.find(path);
    if (kept != files_.end() && kept->second.bytes == bytes) return kept->second.result;
    // A new path arriving at 64 entries clears the whole map instead of evicting a single file.
    if (kept == files_.end() && files_.size() >= kMaxFiles) files_.clear();
    Parsed& parsed = files_[path];
    parsed.result = JsonFileIO::ParseJsonText(bytes, limits, path);
    parsed.bytes = std::move(bytes);
    return parsed.result;
}

}  // namespace rerov
