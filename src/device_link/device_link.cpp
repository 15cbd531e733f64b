/*
 * Implements the raw request/reply exchange that every command of the link goes through. Each
 * request is padded or cut to one command report and written on whichever HidDevice the receiver
 * flag selects, then answered by up to two reads, all under the I/O lock. SetLinkMode and
 * SetBlockLength only store atomics that later calls read. BusyScope keeps busyCount_ above zero
 * while any thread is inside DoTransact. The trace hook is replaced under the same I/O lock a
 * transaction holds, so it never changes mid-exchange.
 */
#include "device_link/device_link.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace rerov {

namespace {

// Time-outs apply to the write and to each read, picked per call by path; the short receiver value
// is used only by quiet transactions.
constexpr int kWiredTimeoutMs = 1000;
constexpr int kReceiverTimeoutMs = 5000;
constexpr int kQuietReceiverTimeoutMs = 500;
// A reply whose command byte differs is followed by one more read; whatever the last read left
// stands.
constexpr int kMaxReplyReads = 2;

// Counts transactions in progress, so that one ending on another thread does not hide
// one still running (a single shared flag would be cleared by whichever ends first).
class BusyScope {
  public:
    explicit BusyScope(std::atomic<int>& count) : count_(count) { count_.fetch_add(1); }
    ~BusyScope() { count_.fetch_sub(1); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    std::atomic<int>& count_;
};

// Copies at most one report into a zeroed buffer, so a short reply is traced zero-padded and a
// long one cut; does nothing unless debug tracing is on.
void TraceReply(const uint8_t* reply, size_t replyLength) {
    if (!LinkDebugEnabled()) return;
    std::array<uint8_t, kCommandReportSize> padded{};
    std::memcpy(padded.data(), reply, std::min(replyLength, padded.size()));
    TraceCommandReport("返回", padded.data());
}

}  // namespace

// wired_ is declared before receiverDevice_, so it copies the pointer before the move empties it;
// both interfaces share one backend.
DeviceLink::DeviceLink(std::shared_ptr<HidBackend> backend)
    : wired_(backend), receiverDevice_(std::move(backend)) {}

DeviceLink::~DeviceLink() {
    wired_.Close();
    receiverDevice_.Close();
}

void DeviceLink::SetLinkMode(LinkMode mode) {
    // Any mode value other than Receiver selects the cable.
    const bool receiver = mode == LinkMode::Receiver;
    // Chunk size first: a command that sees the new path must not use the old size.
    chunkSize_.store(receiver ? kReceiverChunkSize : kWiredChunkSize);
    receiver_.store(receiver);
}

bool DeviceLink::SetBlockLength(int length) {
    // For example 513 or -1 return false and leave the stored length; 512 and 0 are accepted.
    if (length < 0 || length > kMaxBlockLength) return false;
    blockLength_.store(static_cast<uint16_t>(length));
    return true;
}

void DeviceLink::SetReportTraceHook(ReportTraceHook hook) {
    std::lock_guard<std::mutex> io(ioLock_);
    traceHook_ = std::move(hook);
}

int DeviceLink::Transact(const uint8_t* request, size_t requestLength, uint8_t* reply,
                         size_t replyLength, size_t* bytesRead) {
    return DoTransact(request, requestLength, reply, replyLength, bytesRead, false);
}

int DeviceLink::TransactQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                              size_t replyLength, size_t* bytesRead) {
    return DoTransact(request, requestLength, reply, replyLength, bytesRead, true);
}

int DeviceLink::DoTransact(const uint8_t* request, size_t requestLength, uint8_t* reply,
                           size_t replyLength, size_t* bytesRead, bool quiet) {
    // Counted from entry, so even an unconnected call shows as busy for its duration.
    BusyScope busy(busyCount_);
    if (bytesRead != nullptr) *bytesRead = 0;
    if (!connected_.load()) return kResultNoReply;

    // A null request sends an all-zero report.
    std::array<uint8_t, kCommandReportSize> out{};
    if (request != nullptr) {
        std::memcpy(out.data(), request, std::min(requestLength, out.size()));
    }
    if (!quiet) TraceCommandReport("命令", out.data());

    int result = kResultNoReply;
    size_t lastRead = 0;
    {
        // The write and its reply reads form one exchange under the I/O lock, so a
        // transaction of another thread cannot take this transaction's reply.
        std::lock_guard<std::mutex> io(ioLock_);
        // The path is read once under the lock, so the write and both reads use the same interface
        // even if the mode changes meanwhile.
        const bool receiver = receiver_.load();
        HidDevice& device = receiver ? receiverDevice_ : wired_;
        const int timeoutMs =
            receiver ? (quiet ? kQuietReceiverTimeoutMs : kReceiverTimeoutMs) : kWiredTimeoutMs;
        if (!device.Write(out.data(), out.size(), nullptr, timeoutMs)) {
            result = kResultWriteFailed;
        } else {
            if (traceHook_) traceHook_(ReportDirection::HostToDevice, out.data(), out.size());
            for (int attempt = 0; attempt < kMaxReplyReads; ++attempt) {
                // Cleared before every read so bytes of a first, mismatched reply never survive
                // past a shorter second one.
                if (reply != nullptr && replyLength > 0) std::memset(reply, 0, replyLength);
                size_t count = 0;
                const bool ok = reply != nullptr && replyLength > 0 &&
                                device.Read(reply, replyLength, &count, timeoutMs);
                lastRead = count;
                result = ok ? kResultSuccess : kResultNoReply;
                // A failed or timed-out read tries once more; two failures leave kResultNoReply.
                if (!ok) continue;
                if (traceHook_) traceHook_(ReportDirection::DeviceToHost, reply, count);
                // A reply too short to hold the command byte already counts as success; a second
                // read follows, and if it is short too the call still returns success.
                if (count <= kReportCommandOffset) continue;
                const uint8_t answered = reply[kReportCommandOffset];
                // After a mismatch on the second read the loop ends with kResultSuccess and the
                // mismatched reply in the buffer.
                if (answered == out[kReportCommandOffset]) break;
                // If the request itself was the 0xAA command, the match above wins first, so this
                // code only marks an answer to a different command.
                if (receiver && answered == kReceiverUnreachableCommand) {
                    result = kResultReceiverUnreachable;
                    break;
                }
            }
        }
    }
    // The whole replyLength buffer is traced, not just the bytes read.
    if (result != kResultWriteFailed && !quiet && reply != nullptr) {
        TraceReply(reply, replyLength);
    }
    if (bytesRead != nullptr) *bytesRead = lastRead;
    return result;
}

}  // namespace rerov
