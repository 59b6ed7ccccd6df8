/*
 * Holds the machine facts behind one mutex, pulling them from the provider on first request and
 * keeping them until a reset.
 */
#include "platform/machine/machine_config.h"

#include <mutex>
#include <optional>

namespace machine {
namespace {

std::mutex mutex;
ConfigProvider provider = nullptr;
std::optional<MachineConfig> cached;

const MachineConfig& Defaults() {
  static const MachineConfig d;
  return d;
}

}  // namespace

void SetConfigProvider(ConfigProvider p) {
  std::lock_guard lock(mutex);
  provider = p;
  cached.reset();
}

const MachineConfig& CurrentConfig() {
  std::lock_guard lock(mutex);
  if (cached) return *cached;
  if (!provider) return Defaults();
  // The provider runs with the mutex held, so it must not call back into these functions.
  cached = provider();
  return *cached;
}

void SetConfigForTesting(const MachineConfig& config) {
  std::lock_guard lock(mutex);
  cached = config;
}

void ReloadConfig() {
  std::lock_guard lock(mutex);
  cached.reset();
}

}  // namespace machine
