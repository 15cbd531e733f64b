// The scan thread against the simulator: arrivals and removals, the first pass, hot-plug
// wake-ups, when it enumerates, and stopping while a callback waits for another thread.

#include <gtest/gtest.h>

#include <deque>

#include "tests/device_link/discovery_test_support.h"

namespace rerov::discoverytest {
namespace {

using Indices = std::vector<size_t>;

// Records the scanner's callbacks; waitable from the test thread.
class CallbackLog {
  public:
    // Arrivals and removals share one condition variable through Add, so a waiter for either list
    // is woken by both kinds of callback and rechecks only its own predicate.
    void Arrived(size_t index) { Add(&arrivals_, index); }
    void Removed(size_t index) { Add(&removals_, index); }
    // First passes are counted rather than flagged, so a restarted scanner's own first pass can be
    // told apart: the first-pass test expects 2 after Stop and Start.
    void FirstPass() {
        std::lock_guard lock(mutex_);
        ++firstPasses_;
        changed_.notify_all();
    }
    // In the order of the bus's enumeration.
    Indices Arrivals() const { return Copy(arrivals_); }
    Indices Removals() const { return Copy(removals_); }
    // Sorting a copy lets tests compare the two interfaces of one device without depending on the
    // order the scan reports them in.
    Indices SortedArrivals() const { return Sorted(Arrivals()); }
    Indices SortedRemovals() const { return Sorted(Removals()); }
    int FirstPasses() const {
        std::lock_guard lock(mutex_);
        return firstPasses_;
    }
    // Each wait returns true once the list holds at least `count` entries, so extra calls still
    // pass; after kGenerous (ten seconds) it returns false, and callers wrap it in ASSERT_TRUE so
    // a missing callback fails the test instead of hanging it.
    bool WaitForArrivals(size_t count) const { return WaitFor(arrivals_, count); }
    bool WaitForRemovals(size_t count) const { return WaitFor(removals_, count); }
    bool WaitForFirstPass() const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return firstPasses_ > 0; });
    }

  private:
    // Takes the list by value, so only the snapshot from Copy is sorted and the logged order stays
    // intact.
    static Indices Sorted(Indices list) {
        std::sort(list.begin(), list.end());
        return list;
    }
    void Add(Indices* list, size_t index) {
        std::lock_guard lock(mutex_);
        list->push_back(index);
        changed_.notify_all();
    }
    // Returns a copy made under the lock, so the test thread can read while the scan thread is
    // still appending.
    Indices Copy(const Indices& list) const {
        std::lock_guard lock(mutex_);
        return list;
    }
    // wait_for evaluates the predicate with the mutex held, so reading the list's size inside it
    // is covered by the same lock as Add.
    bool WaitFor(const Indices& list, size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return list.size() >= count; });
    }

    // Mutable so that the const readers and waiters can still lock and wait.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Indices arrivals_;
    Indices removals_;
    int firstPasses_ = 0;
};

// Waits (generously) until `predicate` holds, re-checking every few milliseconds.
template <typename Predicate>
bool Eventually(Predicate predicate) {
    // Polling serves values that have no condition variable to wait on, such as the backend's
    // atomic counters and the first-pass count in a second run.
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (std::chrono::steady_clock::now() < deadline) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, so a predicate that became true during the final sleep
    // still counts.
    return predicate();
}

class ScannerTest : public DiscoveryTest {
  protected:
    // A scanner whose callbacks log and, when `manage` is set, run the device manager.
    std::unique_ptr<DeviceScanner> MakeScanner(DeviceScannerOptions options, bool manage) {
        // The callbacks are installed before the scanner is returned, and Start is left to the
        // test, so no pass can run without them.
        auto scanner = std::make_unique<DeviceScanner>(found_, backend_, options);
        // Logged once handled, so a test that waits for the log sees the manager's work.
        scanner->SetArrivalCallback([this, manage](size_t index) {
            if (manage) manager_.OnDeviceArrival(index);
            calls_.Arrived(index);
        });
        // As with arrivals, the manager runs before the removal is logged, so a test that waits
        // for removals can check the link is already closed.
        scanner->SetRemovalCallback([this, manage](size_t index) {
            if (manage) manager_.OnDeviceRemoval(index);
            calls_.Removed(index);
        });
        // The first pass is only logged; it is never passed to the manager.
        scanner->SetFirstPassCallback([this] { calls_.FirstPass(); });
        return scanner;
    }

    static DeviceScannerOptions HotplugOnly() {
        // A slow poll far beyond any test: only hot-plug events can wake the scan.
        DeviceScannerOptions options;
        // Ten minutes, far longer than kGenerous, so any device seen after the first pass must
        // have come through a hot-plug wake.
        options.slowPoll = std::chrono::minutes(10);
        return options;
    }

    CallbackLog calls_;
};

TEST_F(ScannerTest, CablePlugGivesTwoArrivalsAndOpensTheWiredLink) {
    // Page returns null when no page of a family exists, and the test dereferences
    // Page(kFamilyKeyboard) directly, so the pages must be created first.
    manager_.CreateDevices();
    auto scanner = MakeScanner(HotplugOnly(), true);
    ASSERT_TRUE(scanner->Start());
    // Waiting for the first pass before plugging ensures the keyboard is found through the
    // hot-plug event and not by the initial enumeration.
    ASSERT_TRUE(calls_.WaitForFirstPass());

    bus_->Plug(sim::SimPath::KeyboardCable);  // only the hot-plug event can wake the scan
    ASSERT_TRUE(calls_.WaitForArrivals(2));
    EXPECT_EQ(calls_.SortedArrivals(), (Indices{kKeyboardCommand, kKeyboardSecondary}));
    DeviceLink& link = host_.Page(kFamilyKeyboard)->MainLink();
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(link.ChunkSize(), kWiredChunkSize);
    // FakeHost logs StartEntryTimer as "timer <family> <timerId> <periodMs>", so this checks the
    // manager started that entry timer.
    EXPECT_TRUE(log_.Contains("timer 1 1001 500"));

    bus_->Unplug(sim::SimPath::KeyboardCable);
    ASSERT_TRUE(calls_.WaitForRemovals(2));
    EXPECT_EQ(calls_.SortedRemovals(), (Indices{kKeyboardCommand, kKeyboardSecondary}));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(log_.Contains("deactivate 1"));
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

TEST_F(ScannerTest, FirstPassIsReportedOnceWithNothingPlugged) {
    auto scanner = MakeScanner(HotplugOnly(), false);
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(calls_.WaitForFirstPass());
    EXPECT_TRUE(calls_.Arrivals().empty());
    // With nothing plugged, the first pass enumerates exactly once.
    EXPECT_EQ(backend_->enumerations.load(), 1u);

    bus_->Plug(sim::SimPath::MousePad);
    ASSERT_TRUE(calls_.WaitForArrivals(2));
    // Later arrivals must not report the first pass again.
    EXPECT_EQ(calls_.FirstPasses(), 1);
    EXPECT_TRUE(scanner->Stop(kGenerous));

    // A new run reports its own first pass.
    ASSERT_TRUE(scanner->Start());
    // Polls for a count of 2 because WaitForFirstPass returns once the count is above zero, which
    // the first run already made true.
    ASSERT_TRUE(Eventually([&] { return calls_.FirstPasses() == 2; }));
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

TEST_F(ScannerTest, SecondIdenticalKeyboardGetsNoEntry) {
    // With twins on, every enumerated path also appears under a "#twin:" name that opens the same
    // device.
    backend_->twins = true;
    bus_->Plug(sim::SimPath::KeyboardCable);
    auto scanner = MakeScanner(HotplugOnly(), false);
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(calls_.WaitForFirstPass());
    // A further full pass sees both keyboards again.
    const size_t before = backend_->enumerations.load();
    // Wake forces one more pass. The test waits until the enumeration count rises, so the twins
    // have been seen at least twice before results are checked.
    scanner->Wake();
    ASSERT_TRUE(Eventually([&] { return backend_->enumerations.load() > before; }));
    EXPECT_TRUE(scanner->Stop(kGenerous));

    EXPECT_EQ(calls_.SortedArrivals(), (Indices{kKeyboardCommand, kKeyboardSecondary}));
    // The command row keeps the simulator's own path; no twin path replaced it.
    EXPECT_EQ(found_.PathOf(kKeyboardCommand).find("#twin:"), std::string::npos);
}

TEST_F(ScannerTest, QuietPassesProbePresentPathsWithoutEnumerating) {
    DeviceScannerOptions options;
    // Passes every 5 ms, but no full rescan for ten minutes, so each quiet pass only checks the
    // paths already present.
    options.slowPoll = std::chrono::milliseconds(5);  // many safety-net passes
    options.fullRescan = std::chrono::minutes(10);
    bus_->Plug(sim::SimPath::KeyboardCable);
    auto scanner = MakeScanner(options, false);
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(calls_.WaitForArrivals(2));
    const size_t enumerations = backend_->enumerations.load();
    const size_t probes = backend_->presenceProbes.load();
    // Twenty presence probes of two paths: ten passes at least.
    ASSERT_TRUE(Eventually([&] { return backend_->presenceProbes.load() >= probes + 20; }));
    // Across those ten or more passes the enumeration count must not change.
    EXPECT_EQ(backend_->enumerations.load(), enumerations);

    // A hot-plug event is worth an enumeration.
    bus_->Plug(sim::SimPath::MousePad);
    ASSERT_TRUE(calls_.WaitForArrivals(4));
    EXPECT_GT(backend_->enumerations.load(), enumerations);
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

TEST_F(ScannerTest, PathWhoseNodeNowBelongsToAnotherDeviceIsRemoved) {
    bus_->Plug(sim::SimPath::KeyboardCable);
    bus_->Plug(sim::SimPath::MouseCable);
    auto scanner = MakeScanner(HotplugOnly(), false);
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(calls_.WaitForArrivals(4));
    // The keyboard goes; its node names now open the mouse, as a reused node would.
    backend_->Redirect(found_.PathOf(kKeyboardCommand), found_.PathOf(kMouseCommand));
    backend_->Redirect(found_.PathOf(kKeyboardSecondary), found_.PathOf(kMouseCommand + 1));
    bus_->Unplug(sim::SimPath::KeyboardCable);
    ASSERT_TRUE(calls_.WaitForRemovals(2));
    EXPECT_EQ(calls_.SortedRemovals(), (Indices{kKeyboardCommand, kKeyboardSecondary}));
    EXPECT_TRUE(found_.IsPresent(kMouseCommand));
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

TEST_F(ScannerTest, WithoutHotplugTheSlowPollFindsDevices) {
    DeviceScannerOptions options;
    // With the watcher off, only the 5 ms slow poll can notice plugging and unplugging.
    options.useHotplug = false;
    options.slowPoll = std::chrono::milliseconds(5);
    auto scanner = MakeScanner(options, false);
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(calls_.WaitForFirstPass());
    bus_->Plug(sim::SimPath::KeyboardCable);
    ASSERT_TRUE(calls_.WaitForArrivals(2));
    bus_->Unplug(sim::SimPath::KeyboardCable);
    ASSERT_TRUE(calls_.WaitForRemovals(2));
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

TEST_F(ScannerTest, InterfaceWhoseProbeFailedIsTriedAgainAtTheSlowPoll) {
    DeviceScannerOptions options;
    options.slowPoll = std::chrono::milliseconds(5);
    // CountingBackend refuses only kProbeAccess opens and counts this down to 0, so exactly one
    // probe fails.
    backend_->failScanProbes = 1;  // the first probe of the command interface fails
    auto scanner = MakeScanner(options, false);
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(calls_.WaitForFirstPass());
    bus_->Plug(sim::SimPath::KeyboardCable);  // one event; the retry needs no other
    ASSERT_TRUE(calls_.WaitForArrivals(2));
    EXPECT_EQ(calls_.SortedArrivals(), (Indices{kKeyboardCommand, kKeyboardSecondary}));
    // The counter reaching 0 proves the failing probe happened, so the arrivals came from a retry.
    EXPECT_EQ(backend_->failScanProbes.load(), 0);
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

TEST_F(ScannerTest, FullRescanAtTheSlowPollFindsWhatNoEventAnnounced) {
    // A bus whose watcher never wakes: plugging is noticed only by the rescan.
    class SilentBackend : public CountingBackend {
      public:
        using CountingBackend::CountingBackend;
        // This watcher reports no device changes. Wait returns Interrupted only after Interrupt
        // and TimedOut otherwise, so plugging never wakes the scan.
        std::unique_ptr<HotplugWatcher> WatchHotplug() override {
            return std::make_unique<SilentWatcher>();
        }

      private:
        class SilentWatcher : public HotplugWatcher {
          public:
            HotplugWait Wait(std::chrono::milliseconds timeout) override {
                std::unique_lock lock(mutex_);
                const bool interrupted = wake_.wait_for(lock, timeout, [&] { return woken_; });
                // Clearing the flag makes one Interrupt end one Wait only.
                woken_ = false;
                return interrupted ? HotplugWait::Interrupted : HotplugWait::TimedOut;
            }
            void Interrupt() override {
                std::lock_guard lock(mutex_);
                woken_ = true;
                wake_.notify_all();
            }

          private:
            std::mutex mutex_;
            std::condition_variable wake_;
            bool woken_ = false;
        };
    };
    auto backend = std::make_shared<SilentBackend>(bus_);
    DeviceScannerOptions options;
    options.slowPoll = std::chrono::milliseconds(5);
    // A 20 ms full rescan is the only way for the plugged keyboard to be enumerated.
    options.fullRescan = std::chrono::milliseconds(20);
    // Built by hand rather than with MakeScanner because it runs on the silent backend and needs
    // only the arrival log.
    DeviceScanner scanner(found_, backend, options);
    scanner.SetArrivalCallback([this](size_t index) { calls_.Arrived(index); });
    ASSERT_TRUE(scanner.Start());
    // Waiting for the first enumeration before plugging means a later rescan, not the first pass,
    // must find the keyboard.
    ASSERT_TRUE(Eventually([&] { return backend->enumerations.load() >= 1; }));
    bus_->Plug(sim::SimPath::KeyboardCable);
    ASSERT_TRUE(calls_.WaitForArrivals(2));
    EXPECT_TRUE(scanner.Stop(kGenerous));
}

TEST_F(ScannerTest, StopEndsAWaitingScanPromptly) {
    for (bool hotplug : {true, false}) {
        SCOPED_TRACE(hotplug ? "hot-plug watcher" : "slow poll");
        // The slow poll is ten minutes in both modes, so a Stop that returns within kGenerous
        // shows the wait was cut short rather than waited out.
        DeviceScannerOptions options = HotplugOnly();
        options.useHotplug = hotplug;
        auto scanner = MakeScanner(options, false);
        ASSERT_TRUE(scanner->Start());
        ASSERT_TRUE(Eventually([&] { return calls_.FirstPasses() > 0; }));
        EXPECT_TRUE(scanner->Stop(kGenerous));
        EXPECT_FALSE(scanner->IsRunning());
        // StopRequested stays true after the thread has ended.
        EXPECT_TRUE(scanner->StopRequested());
    }
}

// The UI thread's side of CallAndWait: work posted to it waits in a queue until it runs.
class FakeUiQueue {
  public:
    void Post(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        changed_.notify_all();
    }
    bool WaitForWork() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kGenerous, [&] { return !queue_.empty(); });
    }
    // The work is swapped out under the lock and run outside it. Work that posts more work cannot
    // deadlock, and the new work waits for the next RunAll.
    void RunAll() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(queue_);
        }
        for (auto& w : work) w();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
};

// The arrival callback blocks in CallAndWait until this thread runs the posted work. The test
// calls Stop instead, which must make CallAndWait return false so the scan thread can end.
TEST_F(ScannerTest, StopWhileACallbackWaitsForTheUiThreadDoesNotDeadlock) {
    FakeUiQueue ui;
    std::atomic<int> ran{0};
    std::atomic<int> gaveUp{0};
    bus_->Plug(sim::SimPath::KeyboardCable);
    auto scanner = std::make_unique<DeviceScanner>(found_, backend_, HotplugOnly());
    // A callback stored inside the scanner cannot hold the unique_ptr that owns it, so it captures
    // the raw pointer.
    DeviceScanner* raw = scanner.get();
    scanner->SetArrivalCallback([&, raw](size_t) {
        // The first lambda hands the work to the fake UI queue, the second is the work itself, and
        // the result says whether the work ran.
        const bool done = raw->CallAndWait([&](std::function<void()> w) { ui.Post(std::move(w)); },
                                           [&] { ran.fetch_add(1); });
        if (!done) gaveUp.fetch_add(1);
    });
    ASSERT_TRUE(scanner->Start());
    ASSERT_TRUE(ui.WaitForWork());  // the scan thread now waits for this (UI) thread

    EXPECT_TRUE(scanner->Stop(kGenerous));
    EXPECT_EQ(gaveUp.load(), 1);
    ui.RunAll();  // the abandoned work, run late, does nothing
    EXPECT_EQ(ran.load(), 0);
}

TEST_F(ScannerTest, CallAndWaitRunsTheWorkOnTheOtherThread) {
    manager_.CreateDevices();
    FakeUiQueue ui;
    bus_->Plug(sim::SimPath::KeyboardCable);
    auto scanner = std::make_unique<DeviceScanner>(found_, backend_, HotplugOnly());
    DeviceScanner* raw = scanner.get();
    const std::thread::id testThread = std::this_thread::get_id();
    std::atomic<int> onUiThread{0};
    scanner->SetArrivalCallback([&, raw](size_t index) {
        raw->CallAndWait([&](std::function<void()> w) { ui.Post(std::move(w)); },
                         [&, index] {
                             if (std::this_thread::get_id() == testThread) onUiThread.fetch_add(1);
                             manager_.OnDeviceArrival(index);
                         });
    });
    ASSERT_TRUE(scanner->Start());
    // Each arrival blocks until its posted work has run, so the second arrival posts only after
    // the first batch; two rounds cover the keyboard's two interfaces.
    for (int handled = 0; handled < 2; ++handled) {
        ASSERT_TRUE(ui.WaitForWork());
        ui.RunAll();
    }
    // Both pieces of work ran on the test thread, the thread the queue was drained on.
    EXPECT_EQ(onUiThread.load(), 2);
    // The manager, run from the UI side, opened the keyboard's main link.
    EXPECT_TRUE(host_.Page(kFamilyKeyboard)->MainLink().IsConnected());
    EXPECT_TRUE(scanner->Stop(kGenerous));
}

}  // namespace
}  // namespace rerov::discoverytest
