/*
 * Builds the text that rerovctl --help prints. The fixed lines come in two blocks: one holds the
 * device and store commands, and the other holds the app, sim and doctor commands, the options and
 * the exit statuses. UsageText puts the lines that FamilyCommandsHelp builds for each registered
 * family between the two blocks. The family lines therefore follow their registrations without
 * being written here. The sim lines below spell out device names themselves, so they have to be
 * kept in step with what the sim commands accept by hand.
 */
#include "cli/usage_text.h"

#include "cli/family_commands.h"

namespace rerov::cli {

namespace {

// The commands before the family commands.
constexpr const char* kHead =
    "usage: rerovctl [--simulate=LIST [--sim-...]] [--receiver] [--trace FILE] COMMAND\n"
    "  list [--json]            supported interfaces found: row, kind, role, path\n"
    "  info                     the keyboard's information block, decoded\n"
    "  raw --cmd N [--offset N] [--length N] [--data HEX]\n"
    "                           one framed command; prints result code and reply\n"
    "  profile ...              the profile store (see rerovctl profile --help)\n"
    "  macro ...                a device's macros (see rerovctl macro --help)\n";

// The commands after them, then the options.
constexpr const char* kTail =
    "  doctor [--json]          what this machine lacks for the program, and the\n"
    "                           command that fixes each finding\n"
    "  app state [--json] | show | quit\n"
    "                           the running rerov-ever: its device list, bring it\n"
    "                           to the front, end it\n"
    "  app settings | app relay CODE [VALUE]\n"
    "                           open its settings window; pass an updater's message\n"
    "                           to it (CODE 1 finished, 2 failed, 3 given up, 4\n"
    "                           progress with VALUE the percentage)\n"
    "  app screenshot FILE | app ui list [--json] | app ui click NAME |\n"
    "  app ui select NAME INDEX | app ui text NAME VALUE | app ui value NAME N\n"
    "                           its window: a PNG of it, its named controls, and\n"
    "                           clicks and keys on them (ui: with --simulate only)\n"
    "  sim plug|unplug DEVICE | sim reach keyboard|mouse on|off\n"
    "                           the simulated devices of rerov-ever --simulate\n"
    "  sim memory DEVICE [AREA] [--json]\n"
    "                           a simulated device's memory (no AREA: the areas)\n"
    "  sim trace start FILE | sim trace stop\n"
    "                           every report the simulator moves, to FILE\n"
    "  sim timing               reports the simulated devices refused as too soon\n"
    "  sim key keyboard POSITION down|up | sim onboard keyboard N [--field M] |\n"
    "  sim onboard mouse N [--stage S] | sim onboard mousepad|headset N |\n"
    "  sim changed keyboard|mouse|mousepad |\n"
    "  sim set keyboard|mouse|mousepad|headset param OFFSET VALUE |\n"
    "  sim report keyboard|mouse|mousepad VALUE\n"
    "                           the simulated keyboard's own keys and profile key,\n"
    "                           the mouse's profile and stage buttons, a change on\n"
    "                           a device reported (0x402, 0x401), one byte of its\n"
    "                           parameter area set (then: sim changed DEVICE), one\n"
    "                           value sent as it is on its secondary interface\n"
    "  sim fault DEVICE FAULT | sim fault DEVICE clear\n"
    "                           a fault (as --sim-fault) armed on one plugged device\n"
    "                           of the running program, or its faults disarmed\n"
    "options:\n"
    "  --simulate=LIST  use simulated devices: keyboard, keyboard-receiver, mouse,\n"
    "                   mouse-receiver, mousepad, headset (comma-separated)\n"
    "  --receiver       reach the keyboard through its receiver\n"
    "  --trace FILE     write every command report exchanged to FILE\n"
    "  --sim-latency-us N  (with --simulate) each report takes N us each way\n"
    "  --sim-fault FAULT   (with --simulate) arm a fault on every plugged path;\n"
    "                   FAULT is KIND[@N][:COMMAND][+DELAYms]: KIND one of no-reply,\n"
    "                   late-reply, wrong-command, status-ff, status-fe, write-fails,\n"
    "                   disconnect-during; fires at the N-th report (default 1) of\n"
    "                   COMMAND (default any); DELAY for late-reply (default 3000ms).\n"
    "                   e.g. status-fe@3:0x09; may be given more than once\n"
    "  --sim-out-of-reach  (with --simulate) the keyboard and the mouse are out of\n"
    "                   their receivers' reach\n"
    "  --help           this text\n"
    "exit status: 0 success, 1 device or command failure, 2 usage error\n";

}  // namespace

// Each call joins the three parts in order: kHead, then whatever FamilyCommandsHelp returns, then
// kTail. Nothing is stored between calls. The concatenation works because adding the const char*
// kHead to the std::string from FamilyCommandsHelp gives a std::string, and kTail is then appended
// to that. If FamilyCommandsHelp returns an empty string, the two blocks sit directly together. In
// that case kHead's trailing newline still ends its last line before kTail's first line begins.
std::string UsageText() { return kHead + FamilyCommandsHelp() + kTail; }

}  // namespace rerov::cli
