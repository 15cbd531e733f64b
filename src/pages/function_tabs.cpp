/*
 * Maps a function kind to the tab each of the two switches should show; any kind not listed falls
 * back to tab 0 of both.
 */
#include "pages/function_tabs.h"

#include "device_link/device_kind.h"

namespace rerov {

FunctionTabs TabsForFunctionKind(int kind, int pageKind) {
    switch (kind) {
        case 2:
        case 6:
            return {0, 1};
        case 3:
        case 8:
            return {1, -1};
        case 4:
            // Kind 4 on a paired cable page gives {3, -1}: tab 3 of the function switch, with the
            // key switch left alone.
            if (IsPairedCableKind(pageKind)) return {3, -1};
            return {0, 2};
        case 7:
            return {0, 2};
        case 5:
            return {2, -1};
        case 9:
            return {4, -1};
        default:
            return {0, 0};
    }
}

}  // namespace rerov
