/*
 * Implements the mouse's shoot subcommands over its per-gun shoot files, all through
 * mouse::ShootFiles: show, set, reset, import and export. RunShootFileCommand removes --json for
 * show only, then dispatches; reset, import and export share their argument checks. Each
 * subcommand checks its words before it loads or writes a file. set loads the gun's document, lays
 * only the given values over the stored bullet, saves it and prints the row read back from the
 * file. Usage errors exit with kExitUsage and print the usage text; a failed file outcome exits
 * with kExitFailure and prints its detail.
 */
#include "cli/shoot_file_command.h"

#include <iostream>
#include <optional>

#include "cli/cli_text.h"
#include "device_link/family_description.h"
#include "devices/mouse/shoot_files.h"
#include "model/shoot/shoot_pattern.h"
#include "profiles/json_access.h"
#include "profiles/json_file_io.h"

namespace rerov::cli {
namespace {

// The usage text after its head.
constexpr const char* kUsage =
    "  show GUN [BULLET] [--json]\n"
    "  set GUN BULLET [--x N] [--left|--right] [--y N] [--up|--down] [--delay MS]\n"
    "  reset GUN | import GUN FILE | export GUN FILE\n"
    "  GUN 0..3, BULLET 0..29; distances are kept within 0..255 and delays within\n"
    "  0..65535 ms, as the mouse takes them. set changes only what it is given.\n";

// "rerovctl mouse shoot", under the mouse's family command name: the usage head and the
// messages start with it.
std::string CommandText() {
    // The command name comes from the mouse family's description, so every message and the usage
    // head carry it.
    return std::string("rerovctl ") + FamilyDescriptionOf(kFamilyMouse)->commandName + " shoot";
}

void PrintMessage(const std::string& message) {
    std::cerr << CommandText() << ": " << message << "\n";
}

// The message comes first, then the usage head and kUsage, all on stderr.
int UsageError(const std::string& message) {
    PrintMessage(message);
    std::cerr << "usage: " << CommandText() << " COMMAND\n" << kUsage;
    return kExitUsage;
}

// The outcome's detail is the whole message.
int Failure(const mouse::ShootFileOutcome& outcome) {
    PrintMessage(outcome.detail);
    return kExitFailure;
}

// A number within [low, high]; nothing (and a usage error printed by the caller) otherwise.
std::optional<int> Numbered(const std::string& text, int low, int high) {
    // Both bounds are inclusive; for example Numbered("4", 0, 3) gives nothing, and so does text
    // ParseInt rejects.
    const std::optional<int> value = ParseInt(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

std::optional<int> GunArgument(const std::string& text) {
    return Numbered(text, 0, shoot::kGunCount - 1);
}

Json::Value BulletJson(int index, const shoot::Bullet& bullet) {
    Json::Value item(Json::objectValue);
    item["bullet"] = index;
    item["x"] = bullet.x;
    // Each direction is a bool: false shows as "right" or "down".
    item["horizontal"] = bullet.left ? "left" : "right";
    item["y"] = bullet.y;
    item["vertical"] = bullet.up ? "up" : "down";
    item["delay"] = bullet.delay;
    return item;
}

void PrintRow(int index, const shoot::Bullet& bullet) {
    std::cout << index << "\t" << bullet.x << "\t" << (bullet.left ? "left" : "right") << "\t"
              << bullet.y << "\t" << (bullet.up ? "up" : "down") << "\t" << bullet.delay << "\n";
}

// Shows every bullet of a gun, or the one given, as tab-separated rows or as JSON.
int Show(const mouse::ShootFiles& files, const std::vector<std::string>& words, bool asJson) {
    // Takes one or two words; --json was already removed by the caller.
    if (words.empty() || words.size() > 2) return UsageError("show takes GUN [BULLET]");
    const std::optional<int> gun = GunArgument(words[0]);
    if (!gun) return UsageError("no gun " + words[0]);
    std::optional<int> only;
    if (words.size() == 2) {
        only = Numbered(words[1], 0, shoot::kBulletCount - 1);
        if (!only) return UsageError("no bullet " + words[1]);
    }
    const mouse::ShootDocument loaded = files.Load(*gun);
    // A null document is a failure; a loaded document with a failed outcome only gets the warning
    // below.
    if (loaded.document.isNull()) return Failure(loaded.outcome);
    // A working file that could not be set up is said, and the factory pattern still shown.
    if (!loaded.outcome.Ok()) PrintMessage(loaded.outcome.detail);
    // With a bullet given the range is that bullet alone, for example 7..7; otherwise it is every
    // bullet from 0.
    const int first = only.value_or(0);
    const int last = only.value_or(shoot::kBulletCount - 1);
    // A name that is not a string becomes "" in the JSON and is left out of the text line.
    const Json::Value& name = json::Member(loaded.document, "Name");
    if (asJson) {
        Json::Value root(Json::objectValue);
        root["gun"] = *gun;
        root["name"] = name.isString() ? name.asString() : "";
        root["file"] = PathToUtf8(files.GunPath(*gun));
        Json::Value& bullets = root["bullets"];
        bullets = Json::Value(Json::arrayValue);
        for (int b = first; b <= last; ++b)
            bullets.append(BulletJson(b, shoot::ReadBullet(loaded.document, b)));
        PrintJson(root);
        return kExitOk;
    }
    std::cout << "gun " << *gun;
    // Printable is applied to the text form only; the JSON carries the strings as they are.
    if (name.isString()) std::cout << " (" << Printable(name.asString()) << ")";
    std::cout << ": " << Printable(PathToUtf8(files.GunPath(*gun))) << "\n";
    std::cout << "bullet\tx\tto\ty\tto\tdelay ms\n";
    for (int b = first; b <= last; ++b) PrintRow(b, shoot::ReadBullet(loaded.document, b));
    return kExitOk;
}

// Overlays the given values on one stored bullet and saves it.
int Set(const mouse::ShootFiles& files, const std::vector<std::string>& words) {
    if (words.size() < 2) return UsageError("set takes GUN BULLET and the values to change");
    const std::optional<int> gun = GunArgument(words[0]);
    if (!gun) return UsageError("no gun " + words[0]);
    const std::optional<int> bullet = Numbered(words[1], 0, shoot::kBulletCount - 1);
    if (!bullet) return UsageError("no bullet " + words[1]);
    std::optional<int> x, y, delay;
    std::optional<bool> left, up;
    // Each direction pair takes one word, and each number option may appear once; a repeat is a
    // usage error rather than an override.
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--left" || word == "--right") {
            if (left) return UsageError("give one of --left and --right");
            left = word == "--left";
        } else if (word == "--up" || word == "--down") {
            if (up) return UsageError("give one of --up and --down");
            up = word == "--up";
        } else if (word == "--x" || word == "--y" || word == "--delay") {
            // Binds the optional that this option fills.
            std::optional<int>& target = word == "--x" ? x : word == "--y" ? y : delay;
            if (target) return UsageError(word + " given twice");
            if (i + 1 >= words.size()) return UsageError(word + " needs a number");
            // Accepts 0 up to 2^30, wider than the mouse's ranges; the row printed at the end is
            // read back from the file after the save.
            target = Numbered(words[++i], 0, 1 << 30);
            if (!target) return UsageError(word + " takes a number of 0 or more, not " + words[i]);
        } else {
            return UsageError("unknown option " + word);
        }
    }
    // A set with nothing to change is refused before any file is loaded.
    if (!x && !y && !delay && !left && !up) return UsageError("set changes nothing");
    const mouse::ShootDocument loaded = files.Load(*gun);
    if (loaded.document.isNull()) return Failure(loaded.outcome);
    // Starts from the stored bullet, so the values not given keep what the file holds.
    shoot::Bullet value = shoot::ReadBullet(loaded.document, *bullet);
    if (x) value.x = *x;
    if (y) value.y = *y;
    if (delay) value.delay = *delay;
    if (left) value.left = *left;
    if (up) value.up = *up;
    // Only this bullet of the gun is saved.
    const mouse::ShootFileOutcome saved = files.SaveBullet(*gun, *bullet, value);
    if (!saved.Ok()) return Failure(saved);
    // The row as stored, after the clamping.
    PrintRow(*bullet, shoot::ReadBullet(files.Load(*gun).document, *bullet));
    return kExitOk;
}

}  // namespace

// The session is not used: these commands work on the files, not on the device.
int RunShootFileCommand(CliSession& /*session*/, const std::vector<std::string>& args) {
    if (args.empty()) return UsageError("no command");
    const std::string& verb = args.front();
    std::vector<std::string> words(args.begin() + 1, args.end());
    bool asJson = false;
    if (verb == "show") {
        // The assignment inside the ternary yields true, so each --json is removed; other verbs
        // keep it, and set then reports it as an unknown option.
        std::erase_if(words, [&asJson](const std::string& word) {
            return word == "--json" ? (asJson = true) : false;
        });
    }
    // Every subcommand below works on the same ShootFiles value.
    const mouse::ShootFiles files = mouse::ShootFiles::ForMouse();
    if (verb == "show") return Show(files, words, asJson);
    if (verb == "set") return Set(files, words);

    // reset takes GUN; import and export take GUN FILE. Unknown verbs are rejected next, before
    // the count is checked.
    const std::size_t wanted = verb == "reset" ? 1 : 2;
    if (verb != "reset" && verb != "import" && verb != "export")
        return UsageError("unknown command " + verb);
    // For example "import 2" gives "import takes GUN FILE".
    if (words.size() != wanted)
        return UsageError(verb + (wanted == 1 ? " takes GUN" : " takes GUN FILE"));
    const std::optional<int> gun = GunArgument(words[0]);
    if (!gun) return UsageError("no gun " + words[0]);
    mouse::ShootFileOutcome outcome;
    if (verb == "reset") {
        outcome = files.Reset(*gun);
    } else if (verb == "import") {
        outcome = files.Import(*gun, PathFromUtf8(words[1]));
    } else {
        outcome = files.Export(*gun, PathFromUtf8(words[1]));
    }
    // Success exits with kExitOk; otherwise the outcome's detail is printed.
    return outcome.Ok() ? kExitOk : Failure(outcome);
}

}  // namespace rerov::cli
