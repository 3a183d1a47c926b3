#include "hid/DeviceCallGate.h"

namespace hid {

int DeviceCallGate::waitingCalls()
{
    std::lock_guard lock(mutex_);
    return exclusiveWaiting_;
}

void DeviceCallGate::enterRead()
{
    if (overlapAllowed_)
        enterShared();
    else
        enterExclusive(true);
}

void DeviceCallGate::leaveRead()
{
    if (overlapAllowed_)
        leaveShared();
    else
        leaveExclusive();
}

void DeviceCallGate::enterCall()
{
    if (overlapAllowed_)
        enterShared();
    else
        enterExclusive(false);
}

void DeviceCallGate::leaveCall()
{
    if (overlapAllowed_)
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
    std::unique_lock lock(mutex_);
    if (yieldToWaiting) {
        changed_.wait(lock,
                      [this] { return !exclusiveHeld_ && sharedHolders_ == 0 && exclusiveWaiting_ == 0; });
    } else {
        ++exclusiveWaiting_;
        changed_.wait(lock, [this] { return !exclusiveHeld_ && sharedHolders_ == 0; });
        --exclusiveWaiting_;
    }
    exclusiveHeld_ = true;
}

void DeviceCallGate::enterShared()
{
    std::unique_lock lock(mutex_);
    // A waiting close goes first, so a reader coming back cannot keep it out.
    changed_.wait(lock, [this] { return !exclusiveHeld_ && exclusiveWaiting_ == 0; });
    ++sharedHolders_;
}

void DeviceCallGate::leaveExclusive()
{
    {
        std::lock_guard lock(mutex_);
        exclusiveHeld_ = false;
    }
    changed_.notify_all();
}

void DeviceCallGate::leaveShared()
{
    {
        std::lock_guard lock(mutex_);
        --sharedHolders_;
    }
    changed_.notify_all();
}

} // namespace hid
