#pragma once
// The function tabs of a device page: the two tab switches of the layouts and which of
// their tabs a function kind (the profile bar's feature, 1 the lighting) selects.

namespace rerov {

// The function kind a page starts on: the lighting functions, the only ones that show the
// light colours.
inline constexpr int kLightingFunctionKind = 1;

// The tab switches of a page layout.
inline constexpr const char* kFunctionSwitchName = "device_function_switch";
inline constexpr const char* kKeyFunctionSwitchName = "device_key_function_switch";

// The tabs of the two switches a function kind selects; -1 leaves a switch alone.
struct FunctionTabs {
    int function;
    int keyFunction;
    bool operator==(const FunctionTabs&) const = default;
};

// The tabs for function kind `kind` on a page of device kind `pageKind` (the cable kinds
// have their key functions on tab 3 of the function switch).
FunctionTabs TabsForFunctionKind(int kind, int pageKind);

}  // namespace rerov
