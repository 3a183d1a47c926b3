#pragma once
// Orders the hidapi calls made on one device from several threads.
//
// hidapi before 0.15 keeps one error string per device that hid_read_timeout and
// hid_write both free and replace, so a write that fails while a read fails (the
// usual picture when the cable is pulled) corrupts the heap. There every call is
// exclusive and the reader reads in short slices, letting a waiting writer in
// between two slices. From 0.15 on reads and writes may overlap; only hid_close
// must never meet another call on the handle.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace hid {

class DeviceCallGate {
public:
    // overlapAllowed: whether reads, writes and string queries may run at once.
    explicit DeviceCallGate(bool overlapAllowed) : m_overlapAllowed(overlapAllowed) {}

    bool overlapAllowed() const { return m_overlapAllowed; }

    // Writes, string queries and closes waiting for the gate (for tests).
    int waitingCalls();

    // One read slice. When calls are exclusive, a slice waits until no other call
    // is waiting, so the reader, which comes back at once, cannot starve a writer.
    void enterRead();
    void leaveRead();

    // A write or a string query.
    void enterCall();
    void leaveCall();

    // hid_close: alone, always.
    void enterClose();
    void leaveClose();

private:
    void enterExclusive(bool yieldToWaiting);
    void enterShared();
    void leaveExclusive();
    void leaveShared();

    const bool m_overlapAllowed;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_sharedHolders = 0;
    bool m_exclusiveHeld = false;
    int m_exclusiveWaiting = 0;
};

// Runs readSlice(ms) until it returns something other than 0 or the time-out is
// used up; each slice asks for at most sliceMs. A negative time-out waits for as
// long as it takes, 0 makes a single non-blocking call. Returns the last result.
template <typename ReadSlice> int readInSlices(int milliseconds, int sliceMs, ReadSlice&& readSlice)
{
    if (milliseconds == 0)
        return readSlice(0);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    int slice = milliseconds < 0 ? sliceMs : std::min(milliseconds, sliceMs);
    for (;;) {
        const int result = readSlice(slice);
        if (result != 0)
            return result;
        if (milliseconds < 0)
            continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        slice = static_cast<int>(std::min<long long>(left, sliceMs));
    }
}

} // namespace hid
