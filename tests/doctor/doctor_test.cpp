// rerovctl doctor's checks against prepared machine states: a root folder that stands for
// /sys, /dev, /proc, /run and /tmp, and a probe that fakes access rights, free space and the
// session bus. Each test starts from a healthy machine and breaks one thing.
#include "doctor/doctor.h"

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace rerov::doctor {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kVendor = 0x1a2b;
constexpr uint16_t kKeyboard = 0x00c1;
constexpr uint16_t kMouse = 0x00c3;

// Stands in for the system probe. Access is denied by listing paths in `denied` or `readOnly`; the
// lookups use `lexically_normal`, so tests insert rooted paths built with `Root(...)`. By default
// every open and create is allowed, there is plenty of free space, and the bus and tray are
// present.
class FakeProbe : public SystemProbe {
  public:
    // The `write` flag is ignored, so a denied path refuses reading and writing alike.
    bool MayOpen(const fs::path& path, bool write) override {
        (void)write;
        return denied.count(path.lexically_normal()) == 0;
    }
    bool MayCreateIn(const fs::path& path) override {
        return readOnly.count(path.lexically_normal()) == 0;
    }
    std::optional<uint64_t> FreeBytes(const fs::path&) override { return freeBytes; }
    BusState SessionBus() override { return bus; }

    std::set<fs::path> denied;
    std::set<fs::path> readOnly;
    // 1 << 34 bytes is 16 GiB, far above any shortage; the "little space" row sets 4096 bytes,
    // which the finding reports as 4 KiB.
    std::optional<uint64_t> freeBytes = uint64_t{1} << 34;
    // Judging by the session rows below, the fields are: bus reachable, tray watcher owned, and
    // the reason the bus is missing.
    BusState bus{true, true, ""};
};

// The members are public: the tables' lambdas prepare the state through them.
class DoctorTest : public ::testing::Test {
  public:
    void SetUp() override {
        // The pid and the test name keep parallel runs and separate tests apart; `remove_all`
        // clears anything a crashed earlier run left behind.
        base_ = fs::temp_directory_path() /
                ("doctor_test_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        root_ = base_ / "root";
        env_.root = root_;
        env_.userName = "alice";
        env_.selfPid = 10;
        env_.display = ":0";
        // The runtime and data folders contain spaces, so any fix that prints these paths must
        // quote them, as the data-folder rows' `' && chmod` text shows.
        env_.runtimeDir = (base_ / "run user").string();
        env_.userDataFolder = base_ / "home data" / "REROV ER60 EVER";
        env_.programDataFolder = base_ / "share";
        env_.udevRulesName = "70-rerov-ever.rules";
        // These descriptions appear word for word in the findings, e.g. "the keyboard (cable) on
        // /dev/hidraw3: …".
        env_.devices = {{kVendor, kKeyboard, "the keyboard (cable)"},
                        {kVendor, kMouse, "the mouse (cable)"}};
        // A healthy machine: rules installed, an X server, a sound server, the program's
        // data, a data folder that can be made.
        Write("/usr/lib/udev/rules.d/70-rerov-ever.rules", "rules\n");
        // This socket makes DISPLAY ":0" name a running X server; the "dead X server" row sets
        // ":7", for which no X7 exists.
        Write("/tmp/.X11-unix/X0", "");
        // `WriteReal` is not rooted: the runtime and program-data folders live under `base_`,
        // beside `root_`, and the check reads their real paths.
        WriteReal(fs::path(env_.runtimeDir) / "pulse" / "native", "");
        WriteReal(env_.programDataFolder / "skin" / "res.xml", "<Res/>");
        fs::create_directories(env_.programDataFolder / "DefaultData");
        fs::create_directories(base_ / "home data");
    }
    void TearDown() override { fs::remove_all(base_); }
    // Back to the healthy machine, for the next row of a table.
    void Reset() {
        // Order matters here. `TearDown` deletes `base_`, then the probe and the environment
        // return to their defaults, clearing fields rows set such as `isRoot`, `waylandDisplay`,
        // `pulseServer` and `udevRulesSource`, and `SetUp` rebuilds the healthy machine.
        TearDown();
        probe_ = FakeProbe();
        env_ = DoctorEnvironment();
        SetUp();
    }

    // Maps an absolute machine path into the fake root; e.g. "/dev/hidraw5" becomes
    // root_/dev/hidraw5.
    void Write(const fs::path& path, const std::string& text) { WriteReal(Root(path), text); }
    static void WriteReal(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement; empty `text` leaves an empty file.
        std::ofstream(path) << text;
    }
    // `relative_path` drops the leading "/", because appending an absolute path to `root_` would
    // replace `root_` instead of extending it.
    fs::path Root(const fs::path& path) const { return root_ / path.relative_path(); }

    // A hidraw node of a USB device with the given ids; `tagged`: udev gave it uaccess.
    void PlugNode(int number, uint16_t product, bool tagged) {
        const std::string name = "hidraw" + std::to_string(number);
        char id[64];
        // %08X pads each id to eight upper-case hex digits; e.g. `kMouse` gives
        // "HID_ID=0003:00001A2B:000000C3".
        std::snprintf(id, sizeof id, "HID_ID=0003:%08X:%08X\n", kVendor, product);
        Write("/sys/class/hidraw/" + name + "/device/uevent",
              std::string("DRIVER=hid-generic\n") + id);
        // The "dev" file's "247:N" and the udev data name "c247:N" carry the same numbers, pairing
        // each node with its udev record.
        Write("/sys/class/hidraw/" + name + "/dev", "247:" + std::to_string(number) + "\n");
        Write("/dev/" + name, "");
        // A tagged node's record adds the G: and Q: uaccess lines; an untagged one has only the E:
        // line.
        Write("/run/udev/data/c247:" + std::to_string(number),
              tagged ? "E:ID_VENDOR=x\nG:uaccess\nQ:uaccess\n" : "E:ID_VENDOR=x\n");
    }
    // Process `pid` called `comm` has `/dev/hidrawN` open.
    void Hold(int pid, const std::string& comm, int number) {
        Write("/proc/" + std::to_string(pid) + "/comm", comm + "\n");
        // The fd links point at unrooted "/dev/hidrawN" paths, as real /proc links do; their
        // targets need not exist, e.g. the bystander's hidraw9 is never plugged.
        const fs::path fd = Root("/proc/" + std::to_string(pid) + "/fd");
        fs::create_directories(fd);
        // fd 0 names no device, so only fd 7 can match a node.
        fs::create_symlink("/dev/null", fd / "0");
        fs::create_symlink("/dev/hidraw" + std::to_string(number), fd / "7");
    }

    std::vector<Finding> Run() { return RunChecks(env_, probe_); }

    // A healthy machine with one thing broken: that check's one finding, its severity,
    // words and fix, and the exit status it alone causes.
    struct BrokenCase {
        const char* name;
        std::function<void(DoctorTest&)> breakIt;
        const char* check;
        Severity severity;
        const char* what;
        const char* fix;
    };
    // Calls `Reset` first, so every row starts from a healthy machine, even the first after
    // `SetUp`. It then expects exactly one finding for the check, matches `what` and `fix` as
    // substrings, and requires all other checks to be Ok.
    void ExpectBroken(const BrokenCase& c) {
        SCOPED_TRACE(c.name);
        Reset();
        c.breakIt(*this);
        const auto findings = Run();
        const auto found = Of(findings, c.check);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].severity, c.severity);
        EXPECT_NE(found[0].what.find(c.what), std::string::npos) << found[0].what;
        EXPECT_NE(found[0].fix.find(c.fix), std::string::npos) << found[0].fix;
        // Status 2 for Fatal and 1 otherwise, since every table row that is not Fatal uses
        // Limited.
        EXPECT_EQ(ExitStatusOf(findings), c.severity == Severity::Fatal ? 2 : 1);
        ExpectOthersOk(findings, {c.check});
    }

    // The findings of one check.
    static std::vector<Finding> Of(const std::vector<Finding>& findings, const std::string& check) {
        std::vector<Finding> out;
        // `copy_if` keeps `RunChecks`' order, so index-based expectations such as holders[0] and
        // holders[1] rely on the order in which the checks emit findings.
        std::copy_if(findings.begin(), findings.end(), std::back_inserter(out),
                     [&](const Finding& f) { return f.check == check; });
        return out;
    }
    // Every finding but the checks named is fine.
    static void ExpectOthersOk(const std::vector<Finding>& findings,
                               const std::set<std::string>& broken) {
        for (const Finding& f : findings) {
            if (broken.count(f.check) == 0) {
                EXPECT_EQ(f.severity, Severity::Ok) << f.check << ": " << f.what;
            }
        }
    }

    fs::path base_;
    fs::path root_;
    DoctorEnvironment env_;
    FakeProbe probe_;
};

// A healthy machine plus one tagged keyboard node; every finding must be Ok, and the access
// finding names the user and the udev rules.
TEST_F(DoctorTest, HealthyMachineIsAllWell) {
    PlugNode(3, kKeyboard, true);
    const auto findings = Run();
    ExpectOthersOk(findings, {});
    EXPECT_EQ(ExitStatusOf(findings), 0);
    const auto access = Of(findings, "hidraw-access");
    ASSERT_EQ(access.size(), 1u);
    EXPECT_EQ(access[0].what,
              "the keyboard (cable) on /dev/hidraw3: alice may read and write it (the udev rules "
              "are in effect)");
    const std::string text = FormatText(findings);
    EXPECT_NE(
        text.find("[ok] the udev rules are installed: /usr/lib/udev/rules.d/70-rerov-ever.rules\n"),
        std::string::npos)
        << text;
    // "All is well.\n" is 13 characters, so this compares exactly the tail of the text report.
    EXPECT_EQ(text.substr(text.size() - 13), "All is well.\n");
}

// A node the user may not open: the finding says why and gives the fix for that cause.
TEST_F(DoctorTest, NodeWithoutAccess) {
    struct Case {
        bool rulesInstalled;
        bool tagged;
        const char* what;
        const char* fix;
    };
    // One row per cause: rules missing gives the install fix; rules installed but the node
    // untagged gives reload and trigger; node tagged yet denied gives setfacl for that node.
    const Case cases[] = {
        {false, false,
         "alice may not open it, and the udev rules that give access are not installed",
         "sudo install -m 644 '"},
        {true, false, "the udev rules are installed but not in effect for it",
         "sudo udevadm control --reload && sudo udevadm trigger --action=change "
         "--subsystem-match=hidraw"},
        {true, true, "marked it for the logged-in user: this is not the active local session",
         "sudo setfacl -m u:alice:rw /dev/hidraw5"},
    };
    const fs::path source = base_ / "build dir" / "70-rerov-ever.rules";
    WriteReal(source, "rules\n");
    env_.udevRulesSource = source;
    // Each row rebuilds only `root_`, without `Reset`. The rules source and the folders under
    // `base_` survive, and the rules go to /etc instead of /usr/lib.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_);
        if (c.rulesInstalled) Write("/etc/udev/rules.d/70-rerov-ever.rules", "rules\n");
        Write("/tmp/.X11-unix/X0", "");
        PlugNode(5, kMouse, c.tagged);
        // Denied by its rooted path, matching how the fake looks paths up.
        probe_.denied = {Root("/dev/hidraw5")};
        const auto findings = Run();
        const auto access = Of(findings, "hidraw-access");
        ASSERT_EQ(access.size(), 1u);
        EXPECT_EQ(access[0].severity, Severity::Fatal);
        EXPECT_EQ(access[0].what.rfind("the mouse (cable) on /dev/hidraw5: ", 0), 0u)
            << access[0].what;
        EXPECT_NE(access[0].what.find(c.what), std::string::npos) << access[0].what;
        EXPECT_NE(access[0].fix.find(c.fix), std::string::npos) << access[0].fix;
        EXPECT_EQ(ExitStatusOf(findings), 2);
        ExpectOthersOk(findings, {"hidraw-access", "udev-rules"});
        // Indexes [0] directly: the udev-rules check is expected to report once, Limited when the
        // rules are missing.
        EXPECT_EQ(Of(findings, "udev-rules")[0].severity,
                  c.rulesInstalled ? Severity::Ok : Severity::Limited);
    }
}

TEST_F(DoctorTest, MissingRulesWithNothingPluggedLimitOnly) {
    // No `udevRulesSource` is set, so the fix must point to the package rather than to a local
    // copy.
    fs::remove(Root("/usr/lib/udev/rules.d/70-rerov-ever.rules"));
    const auto findings = Run();
    const auto rules = Of(findings, "udev-rules");
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(
        rules[0].what,
        "the udev rules 70-rerov-ever.rules are not installed: only root may open the devices");
    // No copy of the rules beside: the package is the way to them.
    EXPECT_EQ(rules[0].fix.rfind("sudo apt install rerov-ever", 0), 0u);
    EXPECT_EQ(ExitStatusOf(findings), 1);
}

// Another program holding a node is named with its pid; the window itself and this process
// are not findings against the user.
TEST_F(DoctorTest, ProcessHoldingANode) {
    PlugNode(3, kKeyboard, true);
    PlugNode(4, kMouse, true);
    Hold(4242, "other-tool", 3);
    Hold(77, "rerov-ever", 4);
    // This process holding node 3 and the bystander holding unplugged node 9 give no holder
    // finding, so only other-tool (Limited) and the window (Ok) remain.
    Hold(env_.selfPid, "rerovctl", 3);
    Hold(500, "bystander", 9);  // a node of no supported device
    const auto findings = Run();
    const auto holders = Of(findings, "hidraw-holder");
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].severity, Severity::Limited);
    EXPECT_EQ(holders[0].what,
              "other-tool (pid 4242) holds /dev/hidraw3 (the keyboard (cable)): its reports can "
              "mix with the program's");
    EXPECT_EQ(holders[0].fix, "quit other-tool, or: kill 4242");
    EXPECT_EQ(holders[1].severity, Severity::Ok);
    EXPECT_EQ(holders[1].what,
              "rerov-ever (pid 77) holds /dev/hidraw4: the window uses the the mouse (cable)");
    // One Limited finding and no Fatal one yield status 1.
    EXPECT_EQ(ExitStatusOf(findings), 1);
    ExpectOthersOk(findings, {"hidraw-holder"});
}

// The session: the tray, the bus, the sound server and the display, each broken alone.
TEST_F(DoctorTest, SessionFindings) {
    const BrokenCase cases[] = {
        {"no tray",
         [](DoctorTest& t) {
             // The bus is reachable but has no tray watcher.
             t.probe_.bus = {true, false, ""};
         },
         "tray", Severity::Limited,
         "no system tray on the session bus (org.kde.StatusNotifierWatcher has no owner): closing "
         "the window ends the program instead of hiding it",
         "gnome-shell-extension-appindicator"},
        {"no session bus",
         [](DoctorTest& t) {
             t.probe_.bus = {false, false, "DBUS_SESSION_BUS_ADDRESS is unset"};
         },
         "session-bus", Severity::Limited,
         "no session bus (DBUS_SESSION_BUS_ADDRESS is unset): no system tray, so closing the "
         "window ends the program",
         "dbus-run-session -- rerov-ever"},
        {"no sound server",
         [](DoctorTest& t) { fs::remove(fs::path(t.env_.runtimeDir) / "pulse" / "native"); },
         "sound-server", Severity::Limited, "no sound server (no socket ", "pulseaudio --start"},
        {"no runtime folder", [](DoctorTest& t) { t.env_.runtimeDir.clear(); }, "sound-server",
         Severity::Limited,
         "no sound server (XDG_RUNTIME_DIR is unset): the music lighting gets no sound",
         "pipewire-pulse"},
        {"no display", [](DoctorTest& t) { t.env_.display.clear(); }, "display", Severity::Fatal,
         "no X server or Wayland session (DISPLAY and WAYLAND_DISPLAY are unset)",
         "QT_QPA_PLATFORM=offscreen rerov-ever"},
        {"dead X server", [](DoctorTest& t) { t.env_.display = ":7"; }, "display", Severity::Fatal,
         "DISPLAY=:7 names an X server that is not running (no X7 in /tmp/.X11-unix)",
         "desktop session"},
    };
    for (const BrokenCase& c : cases) ExpectBroken(c);
}

TEST_F(DoctorTest, SessionSeenWell) {
    struct Case {
        const char* name;
        std::function<void(DoctorTest&)> set;
        const char* check;
        const char* what;
    };
    // Each row resets to a healthy machine and must still exit 0; only the wording of the check's
    // first finding is compared.
    const Case cases[] = {
        {"remote sound server", [](DoctorTest& t) { t.env_.pulseServer = "tcp:box:4713"; },
         "sound-server", "sound server tcp:box:4713"},
        {"Wayland",
         [](DoctorTest& t) {
             t.env_.display.clear();
             t.env_.waylandDisplay = "wayland-0";
             // For Wayland the socket sits in the runtime folder, and an input-event node is
             // added.
             WriteReal(fs::path(t.env_.runtimeDir) / "wayland-0", "");
             WriteReal(t.Root("/dev/input/event0"), "");
         },
         "display", "Wayland session wayland-0"},
        {"remote X", [](DoctorTest& t) { t.env_.display = "host:10.0"; }, "display",
         "X server host:10.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        c.set(*this);
        const auto findings = Run();
        // `at(0)` throws on a missing finding instead of reading out of range.
        EXPECT_EQ(Of(findings, c.check).at(0).what, c.what);
        EXPECT_EQ(ExitStatusOf(findings), 0);
    }
}

TEST_F(DoctorTest, InputEventsOnWayland) {
    env_.waylandDisplay = "wayland-0";
    WriteReal(fs::path(env_.runtimeDir) / "wayland-0", "");
    Write("/dev/input/event0", "");
    Write("/dev/input/event1", "");
    Write("/dev/input/mice", "");
    // Both event nodes are denied, so none is readable; /dev/input/mice is not counted among the
    // event devices, as the later "1 of 2" shows.
    probe_.denied = {Root("/dev/input/event0"), Root("/dev/input/event1")};
    auto findings = Run();
    auto input = Of(findings, "input-events");
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].severity, Severity::Limited);
    EXPECT_NE(input[0].what.find("alice may read none of the input-event devices"),
              std::string::npos);
    EXPECT_EQ(input[0].fix, "sudo usermod -aG input alice, then log out and in again");
    EXPECT_EQ(ExitStatusOf(findings), 1);

    // Same machine with only event0 denied: one of the two event nodes is readable, which turns
    // the finding Ok.
    probe_.denied = {Root("/dev/input/event0")};
    findings = Run();
    input = Of(findings, "input-events");
    EXPECT_EQ(input.at(0).severity, Severity::Ok);
    EXPECT_EQ(input.at(0).what,
              "1 of 2 input-event devices are readable: macros are recorded on Wayland");
}

TEST_F(DoctorTest, DataFolders) {
    const BrokenCase cases[] = {
        {"read-only data folder",
         [](DoctorTest& t) { t.probe_.readOnly = {t.base_ / "home data"}; }, "data-folder",
         Severity::Fatal, "home data is read-only for alice: no profile can be saved",
         "' && chmod -R u+rwX '"},
        {"little space", [](DoctorTest& t) { t.probe_.freeBytes = 4096; }, "data-folder",
         Severity::Limited, "only 4 KiB are free for the data folder", "df -h '"},
        {"no data folder known", [](DoctorTest& t) { t.env_.userDataFolder.clear(); },
         "data-folder", Severity::Fatal, "no user data folder is known", "XDG_DATA_HOME"},
        {"data folder is a file",
         [](DoctorTest& t) {
             // Replaces the folder with a plain file of the same name.
             fs::remove_all(t.base_ / "home data");
             WriteReal(t.base_ / "home data", "x");
         },
         "data-folder", Severity::Fatal, "home data is not a folder", "rm '"},
        {"missing skin", [](DoctorTest& t) { fs::remove_all(t.env_.programDataFolder / "skin"); },
         "program-data", Severity::Fatal, "skin/res.xml is missing",
         "sudo apt install --reinstall rerov-ever"},
        {"running as root", [](DoctorTest& t) { t.env_.isRoot = true; }, "user", Severity::Limited,
         "running as root: root opens every device", "without sudo"},
    };
    for (const BrokenCase& c : cases) ExpectBroken(c);
}

// The JSON form carries the same findings and the status; text with quotes and non-ASCII
// stays intact.
TEST_F(DoctorTest, JsonReport) {
    // One Limited and one Ok finding give status 1; the quotes and the em dash must survive the
    // JSON round trip unchanged.
    const std::vector<Finding> findings = {
        {"tray", Severity::Limited, "no \"tray\" — here", "fix it"},
        {"display", Severity::Ok, "X server :0", ""},
    };
    Json::Value root;
    std::string errors;
    const std::string text = FormatJson(findings);
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    ASSERT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    EXPECT_EQ(root["status"].asInt(), 1);
    ASSERT_EQ(root["findings"].size(), 2u);
    EXPECT_EQ(root["findings"][0]["check"].asString(), "tray");
    EXPECT_EQ(root["findings"][0]["severity"].asString(), "limited");
    EXPECT_EQ(root["findings"][0]["what"].asString(), "no \"tray\" — here");
    EXPECT_EQ(root["findings"][0]["fix"].asString(), "fix it");
    EXPECT_EQ(root["findings"][1]["severity"].asString(), "ok");
}

TEST(DoctorReport, ExitStatusAndSummary) {
    struct Case {
        std::vector<Severity> severities;
        int status;
        const char* summary;
    };
    // The worst severity decides the status: an empty list or all Ok gives 0, any Limited gives 1,
    // any Fatal gives 2.
    const Case cases[] = {
        {{}, 0, "All is well.\n"},
        {{Severity::Ok, Severity::Ok}, 0, "All is well.\n"},
        {{Severity::Limited, Severity::Ok}, 1, "a feature is limited"},
        {{Severity::Limited, Severity::Fatal, Severity::Limited}, 2, "cannot work until"},
    };
    for (const Case& c : cases) {
        std::vector<Finding> findings;
        for (Severity s : c.severities) findings.push_back({"x", s, "w", "f"});
        EXPECT_EQ(ExitStatusOf(findings), c.status);
        EXPECT_NE(FormatText(findings).find(c.summary), std::string::npos) << FormatText(findings);
    }
}

TEST(DoctorReport, ShellQuote) {
    // Plain paths stay unquoted; spaces, "$" and the empty string get single quotes, and an
    // embedded quote becomes '\'' inside them.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/x.rules", "/usr/lib/x.rules"},
        {"/home/a b/REROV ER60 EVER", "'/home/a b/REROV ER60 EVER'"},
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"$HOME", "'$HOME'"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ShellQuote(in), out) << in;
}

}  // namespace
}  // namespace rerov::doctor
