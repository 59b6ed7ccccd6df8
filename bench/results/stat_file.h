// The stat file: a headerless sequence of observation records, and one file's records in
// memory as a singly linked list in file order.
#pragma once

#include <cstdint>
#include <functional>

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

inline constexpr const char* DefaultStatFile = "kestrune.krs";

// LoadStatFile's outcome when the file cannot be opened.
inline constexpr int16_t kNoStatFile = -1;
// The most records one list holds: a count the 16-bit outcome (and a list box) can carry.
inline constexpr int16_t kMaxObservations = 32767;

struct ObservationList {
  StatRecord* head = nullptr;
  StatRecord* tail = nullptr;
  StatRecord* current = nullptr;
  BOOL modified = FALSE;
  // Set when loading stopped before the end of the file (no memory, or kMaxObservations):
  // the list is then not the whole file and must not replace it.
  BOOL incomplete = FALSE;

  ObservationList() = default;
  ObservationList(const ObservationList&) = delete;
  ObservationList& operator=(const ObservationList&) = delete;
  ~ObservationList();
};

// Reads the file's whole records in file order and hands each one whose format is readable to
// `onRecord`, which returns FALSE to stop. A trailing part-record is ignored; every text field
// of a handed record ends within its field. FALSE when the file cannot be opened.
BOOL ReadStatRecords(const char* path, const std::function<BOOL(const StatRecord&)>& onRecord);

// Frees any previous list, then reads every whole record whose format is readable. Returns
// kNoStatFile or the number of records loaded. `onAppend` sees each element as it joins.
int16_t LoadStatFile(const char* path, ObservationList& list,
                     const std::function<void(const StatRecord&)>& onAppend = {});

BOOL AppendObservation(const char* path, const StatRecord& record);

// Replaces the file with the list's records; the old file stays whole if that fails. The
// modified flag is cleared whatever happens. Returns whether the file was replaced.
BOOL RewriteStatFile(const char* path, ObservationList& list);

StatRecord* FindObservation(const ObservationList& list, const char* name, int16_t occurrence);

void RemoveObservation(ObservationList& list, StatRecord* element);

void FreeObservationList(ObservationList& list);
