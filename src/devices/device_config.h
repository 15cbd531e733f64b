#pragma once
// DeviceConfig: what a device object is made with. The factory (CreateFamilyDevice) fills
// it from the family's rows of the supported-device tables and hands it over once, on the
// UI thread, before any worker thread of the device runs; it never changes afterwards.

#include <string>

namespace rerov {

struct DeviceConfig {
    int familyIndex = -1;          // kFamilyMouse ... kFamilyHeadset; -1 unset
    std::string familyName;        // the family's data folder and default profile name
    std::string pageLayoutPath;    // the page's layout in the skin ("" : no page layout)
    std::string lightFileName;     // the family's light configuration file
    int keyButtonCount = 0;        // key buttons the page maps
    int lightCount = 0;            // lights of the colour list and the page
    bool hasPowerDisplay = false;  // the device reports a battery status
    int defaultDataIndex = 0;      // the family's entry in the shared default files
    int resyncDelayMs = 50;        // a change the device reported to its re-read
};

}  // namespace rerov
