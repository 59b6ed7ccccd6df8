/*
 * Keeps a process-wide list of resource sets and looks up bitmaps and strings in it.
 * ResourceRegistration objects add a set when built and remove it when destroyed, and each access
 * to the list takes the registry's lock. The pointers handed out lead into the sets' own data, so
 * they outlast the lock but not that data. LoadString copies a found string into the caller's
 * buffer.
 */
#include "platform/kernel/resources.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kernel {
namespace {

struct Registry {
  std::mutex lock;
  std::vector<const ResourceSet*> sets;
};

// Built on first use, so that registrations from any translation unit's static
// initialisers find it ready.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool SameName(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

const pixels::BitmapView* FindIn(const ResourceSet& set, std::string_view name) {
  for (const BitmapResource& b : set.bitmaps)
    if (SameName(b.name, name)) return &b.bitmap;
  return nullptr;
}

}  // namespace

ResourceRegistration::ResourceRegistration(const ResourceSet& set) : set_(&set) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  r.sets.push_back(set_);
}

ResourceRegistration::~ResourceRegistration() {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  std::erase(r.sets, set_);
}

// Returns a copy of the list, so the caller can walk it without holding the lock.
std::vector<const ResourceSet*> RegisteredResources() {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  return r.sets;
}

const pixels::BitmapView* FindBitmapResource(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  for (const ResourceSet* set : r.sets)
    if (const pixels::BitmapView* b = FindIn(*set, name)) return b;
  return nullptr;
}

const pixels::BitmapView* FindBitmapResource(std::string_view program, std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // The first set of that program decides, even when it lacks the bitmap. The program name is
  // compared exactly, the bitmap name without regard to case.
  for (const ResourceSet* set : r.sets)
    if (std::string_view(set->program) == program) return FindIn(*set, name);
  return nullptr;
}

const StringResource* FindStringResource(UINT id) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  for (const ResourceSet* set : r.sets) {
    // The binary search depends on ascending ids. A miss in one set moves on to the next.
    auto it = std::lower_bound(set->strings.begin(), set->strings.end(), id,
                               [](const StringResource& s, UINT want) { return s.id < want; });
    if (it != set->strings.end() && it->id == id) return &*it;
  }
  return nullptr;
}

}  // namespace kernel

int16_t LoadString(HINSTANCE, UINT id, LPSTR buffer, int16_t bufferMax) {
  // This check must precede the cast below, where a negative size would become a huge one.
  if (!buffer || bufferMax < 1) return 0;
  const kernel::StringResource* s = kernel::FindStringResource(id);
  const size_t room = static_cast<size_t>(bufferMax) - 1;
  // A buffer of 13 has room for 12 characters. A missing string gives n = 0, which also keeps the
  // null s from being used in the copy.
  const size_t n = s ? std::min(s->text.size(), room) : 0;
  if (n) std::memcpy(buffer, s->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int16_t>(n);
}
