#pragma once
// How rerov-audio-capture ends. The program relaunches a companion that ended, whatever
// its status, after a pause that grows while it keeps ending at once.

namespace rerov::capture {

inline constexpr int kExitDone = 0;           // finished, told to exit, or the program left
inline constexpr int kExitChannelFailed = 1;  // bad command line, or no program to talk to
inline constexpr int kExitBadWavFile = 2;     // --wav file missing, malformed or truncated
// No sound server with --stdout, or the capture could not be set up at all; attached to
// the program the companion waits for a server instead.
inline constexpr int kNoSoundServer = 3;

}  // namespace rerov::capture
