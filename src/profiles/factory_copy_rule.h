#pragma once
// The rule of the working files that have a factory copy (the audio styles, the colour
// palette): when the working file may be set up again from the factory copy.

#include "profiles/json_file_io.h"

namespace rerov {

/// The read gave a JSON object: a document a working file can hold.
inline bool HoldsObject(const JsonReadResult& read) {
    return read.Ok() && read.document.isObject();
}

/// The working file may be written over by the factory copy: it is missing, empty,
/// malformed or no object. A file the program could not read at all (no permission, a
/// folder, too large) is left alone.
inline bool MayReplaceWithFactoryCopy(const JsonReadResult& read) {
    return read.MayBeReplaced() || read.status == JsonReadStatus::NotJson ||
           (read.Ok() && !read.document.isObject());
}

}  // namespace rerov
