// The stat file: a headerless sequence of observation records, and one file's records in
// memory as a singly linked list in file order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "bench/results/stat_record.h"
#include "platform/kernel/win16.h"

inline constexpr const char* DefaultStatFile = "kestrune.krs";

// LoadStatFile's outcome when the file cannot be opened.
inline constexpr int16_t kNoStatFile = -1;
// The most records one list holds: a count the 16-bit outcome (and a list box) can carry.
inline constexpr int16_t kMaxObservations = 32767;

// Where a loaded element came from: fingerprints of the stored record's bytes and of the
// element as it was made from them, so that a rewrite can tell the records of the file it
// replaces apart and an element that was edited from one that was not.
struct StoredOrigin {
  uint64_t stored;
  uint64_t loaded;
  StatRecord* element;  // null once removed
};

struct ObservationList {
  StatRecord* head = nullptr;
  StatRecord* tail = nullptr;
  StatRecord* current = nullptr;
  BOOL modified = FALSE;
  // Set when loading stopped before the end of the file (no memory, or kMaxObservations):
  // the list is then not the whole file, and a rewrite keeps the records it lacks.
  BOOL incomplete = FALSE;
  // One entry per element loaded, in file order.
  std::vector<StoredOrigin> origins;

  ObservationList() = default;
  ObservationList(const ObservationList&) = delete;
  ObservationList& operator=(const ObservationList&) = delete;
  ~ObservationList();
};

// Reads the file's whole records in file order and hands each one whose format is readable to
// `onRecord`, which returns FALSE to stop. A trailing part-record is ignored; every text field
// of a handed record ends within its field; `stored` is its bytes as the file holds them.
// FALSE when the file cannot be opened.
using StatRecordReader = std::function<BOOL(const StatRecordImage& stored, const StatRecord& record)>;
BOOL ReadStatRecords(const char* path, const StatRecordReader& onRecord);

// Frees any previous list, then reads every whole record whose format is readable. Returns
// kNoStatFile or the number of records loaded. `onAppend` sees each element as it joins.
int16_t LoadStatFile(const char* path, ObservationList& list,
                     const std::function<void(const StatRecord&)>& onAppend = {});

BOOL AppendObservation(const char* path, const StatRecord& record);

// Replaces the file with the list's records; the old file stays whole if that fails. The
// modified flag is cleared whatever happens. Returns whether the file was replaced.
//
// Only what the list changed is changed: the file is read again, and each of its records is
// matched to the element loaded from it. A removed element's record goes, an edited one's is
// written anew, and every other record keeps its bytes where it stands: those the list
// skipped (later formats, damage, beyond a list that could not hold them) and those another
// program added since the load. An edited element whose record another program has since
// dropped or changed is added at the end, so that the edit survives too.
BOOL RewriteStatFile(const char* path, ObservationList& list);

StatRecord* FindObservation(const ObservationList& list, const char* name, int16_t occurrence);

void RemoveObservation(ObservationList& list, StatRecord* element);

// Deletes a singly linked chain of records (their `link`s) from `head`, which is left null.
template <class Node>
void DeleteChain(Node*& head) {
  while (head) {
    Node* next = head->link;
    delete head;
    head = next;
  }
}

void FreeObservationList(ObservationList& list);
