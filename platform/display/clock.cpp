/*
 * Takes milliseconds from the steady clock, which setting the wall clock does not disturb.
 */
#include "platform/display/clock.h"

#include <chrono>

namespace display {

uint64_t HostClock::NowMs() {
  auto t = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
}

}  // namespace display
