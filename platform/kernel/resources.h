// The running program's resources: bitmaps and the string table, compiled in by the resource
// compiler (tools/rc) and registered during static initialisation.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/kernel/win16.h"
#include "platform/pixels/bmp.h"

namespace kernel {

struct BitmapResource {
  const char* name;  // upper case, as Windows names resources
  pixels::BitmapView bitmap;
};

struct StringResource {
  UINT id;
  std::string_view text;
};

// One program's resources. The data is static and must outlive every lookup.
struct ResourceSet {
  const char* program;
  std::span<const BitmapResource> bitmaps;
  std::span<const StringResource> strings;  // ascending ids, each once
};

// Registers a set for as long as the object lives; generated code holds one at namespace
// scope. A process normally holds only its own program's set; when several are registered,
// lookups search them in registration order.
class ResourceRegistration {
 public:
  explicit ResourceRegistration(const ResourceSet& set);
  ~ResourceRegistration();
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;

 private:
  const ResourceSet* set_;
};

// The registered sets, in registration order: for contact sheets and tests.
std::vector<const ResourceSet*> RegisteredResources();

// A bitmap by name, case-insensitively; null when there is none.
const pixels::BitmapView* FindBitmapResource(std::string_view name);
// The same, only in the set of the named program.
const pixels::BitmapView* FindBitmapResource(std::string_view program, std::string_view name);

// A string table entry; null when there is none.
const StringResource* FindStringResource(UINT id);

}  // namespace kernel

// Copies string `id` into `buffer`: at most bufferMax - 1 characters, then a terminating zero.
// Returns the number of characters copied, 0 when the string is missing (the buffer then
// holds an empty string) or bufferMax < 1. The instance is accepted but every process sees
// only its own program's strings.
int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t bufferMax);
