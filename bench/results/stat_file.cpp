#include "bench/results/stat_file.h"

#include <cstring>
#include <new>
#include <string_view>

#include "bench/results/stat_file_io.h"

ObservationList::~ObservationList() { FreeObservationList(*this); }

int16_t LoadStatFile(const char* path, ObservationList& list, const std::function<void(const StatRecord&)>& onAppend) {
  FreeObservationList(list);
  list.modified = FALSE;
  list.incomplete = FALSE;

  std::FILE* file = statio::OpenForReading(path);
  if (!file) return kNoStatFile;

  int16_t loaded = 0;
  StatRecordImage buffer;
  while (std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size()) {
    int16_t formatVersion = static_cast<int16_t>(buffer[0] | (buffer[1] << 8));
    if (formatVersion > kHighestReadableFormat) continue;

    // A list that cannot take another record stops here, marked, so that it never stands in
    // for the whole file.
    if (loaded == kMaxObservations) {
      list.incomplete = TRUE;
      break;
    }
    StatRecord* element = new (std::nothrow) StatRecord;
    if (!element) {
      list.incomplete = TRUE;
      break;
    }
    ReadStatRecordImage(buffer, *element);
    element->link = nullptr;
    if (!list.head) {
      list.head = element;
    } else {
      list.tail->link = element;
    }
    list.tail = element;
    ++loaded;
    if (onAppend) onAppend(*element);
  }
  std::fclose(file);
  return loaded;
}

BOOL AppendObservation(const char* path, const StatRecord& record) {
  if (!statio::OpenOrCreate(path)) return FALSE;
  StatRecordImage image = StatRecordToImage(record);
  return statio::AppendRecord(path, image, kStatRecordSize) ? TRUE : FALSE;
}

BOOL RewriteStatFile(const char* path, ObservationList& list) {
  list.modified = FALSE;
  if (list.incomplete) return FALSE;

  statio::Replacement file(path);
  if (!file.IsOpen()) return FALSE;
  StatRecordImage image;
  for (StatRecord* element = list.head; element; element = element->link) {
    WriteStatRecordImage(*element, image);
    if (!file.Write(image)) return FALSE;
  }
  return file.Commit() ? TRUE : FALSE;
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
