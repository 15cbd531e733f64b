/*
 * Keeps key assignments pointing at the right macro after a macro is deleted. UsesMacro only
 * checks a key list; RenumberAfterMacroRemoval rewrites one list in place;
 * RenumberProfilesAfterMacroRemoval loads each profile the family's store lists, applies that
 * rewrite and saves only profiles whose keys changed.
 */
#include "model/macro/macro_assignments.h"

#include <system_error>

#include "model/assignment/code_tables.h"
#include "profiles/basic_profile_data.h"
#include "profiles/profile_store.h"

namespace rerov::editors {

bool UsesMacro(const std::vector<KeyEntry>& keys, int index) {
    for (const KeyEntry& entry : keys) {
        if (PlaysMacro(entry.current.type) && entry.current.value == index) return true;
    }
    return false;
}

bool RenumberAfterMacroRemoval(std::vector<KeyEntry>* keys, int removed) {
    // A negative index matches no macro, so the list is left unchanged.
    if (removed < 0) return false;
    bool changed = false;
    for (KeyEntry& entry : *keys) {
        if (!PlaysMacro(entry.current.type)) continue;
        // Example: removing macro 2 gives a key on macro 2 its defaults back, moves a key on macro
        // 5 to 4, and leaves a key on macro 1 alone.
        if (entry.current.value == removed) {
            entry.current = entry.defaults;
            changed = true;
        } else if (entry.current.value > removed) {
            --entry.current.value;
            changed = true;
        }
    }
    return changed;
}

int RenumberProfilesAfterMacroRemoval(const FamilyProfiles& family, int removed, int* failed) {
    if (failed != nullptr) *failed = 0;
    ProfileStore store(family.kind, family.folder, family.defaultFile);
    // If the profile list cannot be built, no file is touched, 0 is returned and *failed stays 0.
    if (store.Build() != StoreResult::Ok) return 0;
    int changedCount = 0;
    for (int i = 0; i < store.Count(); ++i) {
        const std::filesystem::path path = store.GetProfileFilePath(i);
        std::error_code error;
        // A listed profile whose file is gone has no keys to change; loading it would
        // write the factory profile in its place.
        if (path.empty() || !std::filesystem::is_regular_file(path, error)) continue;
        CBasicProfiledata data;
        data.SetDefaultPath(family.defaultFile);
        data.SetProfilePath(path);
        data.LoadProfile(path);
        std::vector<KeyEntry> keys = data.ReadKeyList();
        // Profiles with no macro key affected are not written at all.
        if (!RenumberAfterMacroRemoval(&keys, removed)) continue;
        data.WriteKeyList(keys);
        if (data.Save()) {
            ++changedCount;
        } else if (failed != nullptr) {
            ++*failed;
        }
    }
    return changedCount;
}

}  // namespace rerov::editors
