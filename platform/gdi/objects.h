// The GDI's objects in this process, found by the handle of their heap record.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include <cstddef>  // surface.h uses size_t

#include "platform/gdi/color_map.h"
#include "platform/gdi/font_data.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/object_heap.h"
#include "platform/pixels/surface.h"

namespace gdi {

struct PenObject {
  int16_t style = PS_SOLID;
  int16_t width = 1;
  COLORREF color = 0;
};

struct BrushObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  // The brush's device pixels for colour and monochrome targets, made at creation for the
  // display mode of the time and made again when a later mode differs.
  int32_t realisedFor = 0;
  BrushPattern onColor, onMono;
};

struct FontObject {
  LOGFONT log{};
  const FontFace* face = nullptr;
};

struct BitmapObject {
  pixels::Surface pixels;
  bool mono = false;
  HDC selectedInto = 0;
};

struct DeviceContext {
  pixels::Surface* surface = nullptr;  // a surface DC's target; memory DCs use their bitmap's
  bool memory = false;
  Point origin;
  Rect clip;       // device pixels; memory DCs clip to their bitmap
  Point onScreen;  // where a surface DC's surface shows on the screen
  HBITMAP bitmap = 0;
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int16_t bkMode = OPAQUE;
  int16_t rop2 = R2_COPYPEN;
  int16_t polyFillMode = ALTERNATE;
  Point position;
  int16_t breakExtra = 0;
  int16_t breakCount = 0;
};

using ObjectBody = std::variant<PenObject, BrushObject, FontObject, BitmapObject, DeviceContext>;

struct GdiObject {
  ObjectKind kind;
  bool stock = false;
  ObjectBody body;
  // Which object of the process's life this is: a handle value is given out again by each
  // session's heap, and a new record may even sit where an old one did.
  uint64_t serial = 0;
};

// Every object of the process by its handle (its record's in the GDI heap); handle 0 is never
// given. Looked up inline: the state calls cost little more than the lookup.
inline std::unique_ptr<GdiObject> objectTable[0x10000];

// Makes the heap record and the object; 0 when the heap is full.
uint16_t NewObject(ObjectKind kind, ObjectBody body, bool stock = false);
inline GdiObject* FindObject(uint16_t handle) { return objectTable[handle].get(); }
void DestroyObject(uint16_t handle);

template <typename T>
T* Find(uint16_t handle) {
  GdiObject* o = FindObject(handle);
  return o ? std::get_if<T>(&o->body) : nullptr;
}

inline DeviceContext* FindDC(HDC hdc) { return Find<DeviceContext>(hdc); }
// The surface the DC draws into now, or null.
pixels::Surface* DCSurface(DeviceContext& dc);
bool DCIsMono(const DeviceContext& dc);

// The 8 x 8 device pixels of a solid brush for a target.
const BrushPattern& RealiseBrush(BrushObject& brush, bool monoTarget);
// The same for a DC, cells indexed by the DC's surface pixels but lined up with the screen:
// the brush's own cells, or `turned` filled with them moved to the surface's grid.
const BrushPattern& BrushForDC(BrushObject& brush, const DeviceContext& dc, BrushPattern& turned);

// The 1 x 1 monochrome bitmap every new memory DC starts with.
HBITMAP DefaultBitmap();

}  // namespace gdi
