/*
 * Admits callers by a holder count, an exclusive flag and a count of waiting exclusive callers,
 * all guarded by one mutex. Enter and leave must be paired; both pick their branch by the constant
 * m_overlapAllowed, so a pair stays of one kind. Leaving wakes all waiters, because they wait for
 * different conditions on the same variable.
 */
#include "hid/DeviceCallGate.h"

namespace hid {

int DeviceCallGate::waitingCalls()
{
    std::lock_guard lock(m_mutex);
    return m_exclusiveWaiting;
}

void DeviceCallGate::enterRead()
{
    if (m_overlapAllowed)
        enterShared();
    else
        enterExclusive(true);
}

void DeviceCallGate::leaveRead()
{
    if (m_overlapAllowed)
        leaveShared();
    else
        leaveExclusive();
}

void DeviceCallGate::enterCall()
{
    if (m_overlapAllowed)
        enterShared();
    else
        enterExclusive(false);
}

void DeviceCallGate::leaveCall()
{
    if (m_overlapAllowed)
        leaveShared();
    else
        leaveExclusive();
}

void DeviceCallGate::enterClose()
{
    enterExclusive(false);
}

void DeviceCallGate::leaveClose()
{
    leaveExclusive();
}

void DeviceCallGate::enterExclusive(bool yieldToWaiting)
{
    std::unique_lock lock(m_mutex);
    if (yieldToWaiting) {
        m_changed.wait(
            lock, [this] { return !m_exclusiveHeld && m_sharedHolders == 0 && m_exclusiveWaiting == 0; });
    } else {
        // Counted before waiting, so newcomers see it: with two shared holders inside, a close
        // raises this to 1, further shared calls stay out, and the close enters once both have
        // left.
        ++m_exclusiveWaiting;
        m_changed.wait(lock, [this] { return !m_exclusiveHeld && m_sharedHolders == 0; });
        --m_exclusiveWaiting;
    }
    m_exclusiveHeld = true;
}

void DeviceCallGate::enterShared()
{
    std::unique_lock lock(m_mutex);
    // A waiting close goes first, so a reader coming back cannot keep it out.
    m_changed.wait(lock, [this] { return !m_exclusiveHeld && m_exclusiveWaiting == 0; });
    ++m_sharedHolders;
}

void DeviceCallGate::leaveExclusive()
{
    {
        std::lock_guard lock(m_mutex);
        m_exclusiveHeld = false;
    }
    m_changed.notify_all();
}

void DeviceCallGate::leaveShared()
{
    {
        std::lock_guard lock(m_mutex);
        --m_sharedHolders;
    }
    m_changed.notify_all();
}

} // namespace hid
