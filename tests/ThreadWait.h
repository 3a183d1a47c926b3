#pragma once
// How long a test waits for another thread (the reader, a backend's worker)
// to do what it was asked. A wait ends as soon as the condition holds, so the
// bound only has to be generous enough for a machine loaded on every core.
constexpr int ThreadWaitMs = 60000;
