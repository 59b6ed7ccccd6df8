// Every GDI object has a record in the session's GDI heap: its handle is that record's
// handle, and creation fails when the heap has no room. This is the one seam through which
// the GDI allocates records.
#pragma once

#include <cstdint>

namespace gdi {

enum class ObjectKind : uint8_t { Pen = 1, Brush, Font, Bitmap, DC };

namespace object_heap {

// A record of `size` bytes for an object of `kind`; 0 when the heap is full.
uint16_t Alloc(ObjectKind kind, uint16_t size);
void Free(uint16_t handle);
// Whether `handle` is a record of the heap in use now (a process that attached to a second
// session may hold handles of the first).
bool IsLive(uint16_t handle);

}  // namespace object_heap
}  // namespace gdi
