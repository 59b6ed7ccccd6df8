// From the eighteen detailed GDI rates to the per-operation indices, the four application
// indices and the overall GDI index.
#pragma once

#include <cstdint>

#include "bench/results/stat_record.h"
#include "bench/video/gdi_operations.h"

// The rate at which an operation scores 130, by `gdiRates` slot.
extern const double kGdiReferenceRates[kGdiOperations];

// rate x 130 / reference of the slot, unrounded.
double GdiOperationIndex(int16_t slot, double rate);

struct GdiIndices {
  double wordProcessing;
  double cad;
  double spreadsheet;
  double paintDraw;
  double overall;
};

// The weighted means of the operation indices, and their mix 12 : 6 : 2 : 1.
GdiIndices ComputeGdiIndices(const double (&rates)[kGdiRateSlots]);

// The indices from the block's rates, into the block.
void StoreGdiIndices(StatRecord& block);
