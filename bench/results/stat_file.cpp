#include "bench/results/stat_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/kernel/dos_stdio.h"

ObservationList::~ObservationList() { FreeObservationList(*this); }

BOOL ReadStatRecords(const char* path, const std::function<BOOL(const StatRecord&)>& onRecord) {
  DosFile* file = path ? dos_fopen(path, "rb") : nullptr;
  if (!file) return FALSE;
  StatRecordImage buffer;
  StatRecord record;
  while (dos_fread(buffer.data(), buffer.size(), 1, file) == 1) {
    int16_t formatVersion = static_cast<int16_t>(buffer[0] | (buffer[1] << 8));
    // No writer ever wrote a version below 1: such a record (all 0xFF bytes read as -1) is
    // damage, skipped like one of a later format.
    if (formatVersion > kHighestReadableFormat || formatVersion < kLowestReadableFormat) continue;
    ReadStatRecordImage(buffer, record);
    if (!onRecord(record)) break;
  }
  dos_fclose(file);
  return TRUE;
}

int16_t LoadStatFile(const char* path, ObservationList& list, const std::function<void(const StatRecord&)>& onAppend) {
  FreeObservationList(list);
  list.modified = FALSE;
  list.incomplete = FALSE;

  int16_t loaded = 0;
  const BOOL opened = ReadStatRecords(path, [&](const StatRecord& record) -> BOOL {
    // A list that cannot take another record stops here, marked, so that it never stands in
    // for the whole file.
    if (loaded == kMaxObservations) {
      list.incomplete = TRUE;
      return FALSE;
    }
    StatRecord* element = new (std::nothrow) StatRecord(record);
    if (!element) {
      list.incomplete = TRUE;
      return FALSE;
    }
    element->link = nullptr;
    if (!list.head) {
      list.head = element;
    } else {
      list.tail->link = element;
    }
    list.tail = element;
    ++loaded;
    if (onAppend) onAppend(*element);
    return TRUE;
  });
  return opened ? loaded : kNoStatFile;
}

BOOL AppendObservation(const char* path, const StatRecord& record) {
  if (!path) return FALSE;
  // Opened for update rather than appending, so the record goes after the whole records: a
  // part-record left by an earlier failure is overwritten and later records stay aligned. A
  // file that exists but cannot be read is never created afresh (that would empty it).
  DosFile* file = dos_fopen(path, "r+b");
  if (!file && errno == ENOENT) file = dos_fopen(path, "w+b");
  if (!file) return FALSE;
  StatRecordImage image = StatRecordToImage(record);
  long size = dos_fseek(file, 0, SEEK_END) == 0 ? dos_ftell(file) : -1;
  long end = size - size % static_cast<long>(kStatRecordSize);
  bool ok = size >= 0 && dos_fseek(file, end, SEEK_SET) == 0 && dos_fwrite(image.data(), image.size(), 1, file) == 1 &&
            dos_fcommit(file) == 0;
  // A failed write is cut back, so the file never ends in a new part-record.
  if (!ok && end >= 0) dos_fchsize(file, end);
  if (dos_fclose(file) != 0) ok = false;
  return ok ? TRUE : FALSE;
}

BOOL RewriteStatFile(const char* path, ObservationList& list) {
  list.modified = FALSE;
  if (list.incomplete || !path) return FALSE;

  DosFile* file = dos_fopen_replace(path, "wb");
  if (!file) return FALSE;
  StatRecordImage image;
  bool ok = true;
  for (StatRecord* element = list.head; element && ok; element = element->link) {
    WriteStatRecordImage(*element, image);
    ok = dos_fwrite(image.data(), image.size(), 1, file) == 1;
  }
  // A stream whose write failed replaces nothing at its close.
  return dos_fclose(file) == 0 && ok ? TRUE : FALSE;
}

StatRecord* FindObservation(const ObservationList& list, const char* name, int16_t occurrence) {
  if (!name || occurrence < 1) return nullptr;
  std::string_view wanted(name);
  int16_t seen = 0;
  for (StatRecord* element = list.head; element; element = element->link) {
    if (FieldText(element->systemName) == wanted && ++seen == occurrence) return element;
  }
  return nullptr;
}

void RemoveObservation(ObservationList& list, StatRecord* element) {
  StatRecord* previous = nullptr;
  StatRecord* walk = list.head;
  while (walk && walk != element) {
    previous = walk;
    walk = walk->link;
  }
  // Only an element of this list is unlinked and freed.
  if (!walk) return;
  if (!previous) {
    list.head = element->link;
  } else {
    previous->link = element->link;
  }
  // Kept pointing into the list, so no pointer is left to freed memory.
  if (list.tail == element) list.tail = previous;
  if (list.current == element) list.current = nullptr;
  delete element;
  list.modified = TRUE;
}

void FreeObservationList(ObservationList& list) {
  StatRecord* element = list.head;
  while (element) {
    StatRecord* next = element->link;
    delete element;
    element = next;
  }
  list.head = nullptr;
  list.tail = nullptr;
  list.current = nullptr;
}
