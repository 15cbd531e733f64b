#pragma once
// The lighting editor's routing on its page: every user change becomes one field change of
// the page's lighting (or audio-light) record, which goes to the device object's commit
// (CommitLighting, CommitAudioLighting); the outcome is shown through the page's host.
// UI thread only.

namespace rerov {

class CDevicePageUI;

/// Adds the lighting editor's rows to `page`'s pump; nothing when the page has no lighting
/// editor. Called once, by the page when its editors are built.
void RouteLightEditor(CDevicePageUI& page);

}  // namespace rerov
