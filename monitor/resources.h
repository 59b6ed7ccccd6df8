// What the monitor measures: the machine's memory totals, the location of USER's Menu and
// String heaps, and one sample of the five resources.
#pragma once

#include "platform/kernel/win16.h"

// Always in this order: gauge rows, log columns, history arrays, alarm thresholds.
enum class ResourceKind : int16_t { System = 0, Gdi = 1, User = 2, Menu = 3, String = 4 };
inline constexpr int16_t kResourceKinds = 5;

constexpr int16_t KindIndex(ResourceKind k) { return static_cast<int16_t>(k); }

// In K.
struct MemoryTotals {
  int32_t baseK;
  int32_t extendedK;
  int32_t swapK;
  int32_t totalK;
  int32_t physicalK;
  int16_t physicalPercent;
};

struct HeapLocation {
  HGLOBAL menuHeap;
  HGLOBAL stringHeap;
  bool heapsAvailable;
};

struct ResourceFigures {
  int32_t freeAmount;  // K for System, bytes for the heaps
  int32_t usedAmount;
  int16_t percentUsed;
  int16_t graphLevel;  // percent used on a scale of 0..200
};

struct ResourceSample {
  ResourceFigures kind[kResourceKinds];
  int32_t previousFree[kResourceKinds];

  ResourceFigures& operator[](ResourceKind k) { return kind[KindIndex(k)]; }
  const ResourceFigures& operator[](ResourceKind k) const { return kind[KindIndex(k)]; }
};

extern MemoryTotals memoryTotals;
extern HeapLocation heapLocation;
extern ResourceSample resourceSample;

// The text of the main window's first system-menu item, by which the String heap is known.
inline constexpr const char* kAboutItemText = "&About Kestrune SRM";

// The System free amount before the first sample (the main window's constructor).
void SetInitialSystemFree();

void ReadMemoryTotals();
// Windows 3.10 only; after the main window has extended its system menu.
void LocateHeaps();
void MeasureResources();

// The shares of one kind from its free amount and total: 100 - free * 100 / total and
// 200 - free * 200 / total. A total of 0 counts as all free.
void SetShares(ResourceFigures& figures, int32_t freeAmount, int32_t total);

// Whether the Menu and String rows exist.
bool MenuAndStringRows();
