#pragma once
// The mouse's shooting data: its four patterns ("guns"), each a file of macro events in the
// user's profile folder, packed in the macro blob's layout for the mouse's shooting memory.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace rerov::mouse {

/// The file of pattern `pattern` (0 to 3) in `folder`: "ShootData_<pattern>.Shoot".
std::filesystem::path ShootFilePath(const std::filesystem::path& folder, int pattern);

/// The blob of the four patterns of `folder`, each from its file's "Events". A missing or
/// unreadable file counts as a pattern without events. Empty when the patterns would not fit
/// the blob's 16-bit length. UI thread or a worker; reads files only.
std::vector<uint8_t> BuildShootBlob(const std::filesystem::path& folder);

}  // namespace rerov::mouse
