#pragma once

#include <chrono>

namespace platform {

// The one duration type of every platform call that waits or animates (timers, delayed calls, animations,
// clocks): seconds in a double. Write `Seconds(0.3)` or a chrono literal (`300ms`, `2s`); integral chrono
// durations convert on their own, a bare number does not, so a unit can never be guessed wrong.
using Seconds = std::chrono::duration<double>;

} // namespace platform
