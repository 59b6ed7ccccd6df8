#include "bench/results/stat_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <numeric>
#include <string_view>

#include "platform/kernel/dos_stdio.h"

namespace {

// FNV-1a over the bytes eight at a time, then mixed, so that records differing in one field
// rarely collide.
uint64_t Fingerprint(const StatRecordImage& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    h = (h ^ word) * 0x100000001b3ull;
    h ^= h >> 29;
  }
  for (; at < bytes.size(); ++at) h = (h ^ bytes[at]) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// The list's origins by stored fingerprint; each lookup takes the next one in file order.
class OriginIndex {
 public:
  explicit OriginIndex(std::vector<StoredOrigin>& origins) : origins_(origins) {
    byStored_.resize(origins.size());
    std::iota(byStored_.begin(), byStored_.end(), 0u);
    std::stable_sort(byStored_.begin(), byStored_.end(),
                     [&](uint32_t a, uint32_t b) { return origins[a].stored < origins[b].stored; });
    next_ = byStored_;
    std::iota(next_.begin(), next_.end(), 0u);
    taken_.assign(origins.size(), 0);
  }

  StoredOrigin* Take(uint64_t stored) {
    auto group = std::lower_bound(byStored_.begin(), byStored_.end(), stored,
                                  [&](uint32_t i, uint64_t value) { return origins_[i].stored < value; });
    if (group == byStored_.end()) return nullptr;
    const size_t start = static_cast<size_t>(group - byStored_.begin());
    const uint32_t at = next_[start];
    if (at >= byStored_.size() || origins_[byStored_[at]].stored != stored) return nullptr;
    next_[start] = at + 1;
    taken_[byStored_[at]] = 1;
    return &origins_[byStored_[at]];
  }
  bool Taken(size_t origin) const { return taken_[origin] != 0; }

 private:
  std::vector<StoredOrigin>& origins_;
  std::vector<uint32_t> byStored_;
  std::vector<uint32_t> next_;  // at each group's first place: the group's next untaken place
  std::vector<uint8_t> taken_;
};

}  // namespace

ObservationList::~ObservationList() { FreeObservationList(*this); }

BOOL ReadStatRecords(const char* path, const StatRecordReader& onRecord) {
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
    if (!onRecord(buffer, record)) break;
  }
  dos_fclose(file);
  return TRUE;
}

int16_t LoadStatFile(const char* path, ObservationList& list, const std::function<void(const StatRecord&)>& onAppend) {
  FreeObservationList(list);
  list.modified = FALSE;
  list.incomplete = FALSE;

  int16_t loaded = 0;
  const BOOL opened = ReadStatRecords(path, [&](const StatRecordImage& stored, const StatRecord& record) -> BOOL {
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
    try {
      list.origins.push_back({Fingerprint(stored), Fingerprint(StatRecordToImage(*element)), element});
    } catch (const std::bad_alloc&) {
      delete element;
      list.incomplete = TRUE;
      return FALSE;
    }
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
  if (!path) return FALSE;

  DosFile* stored = dos_fopen(path, "rb");
  // A file that is there but cannot be read is left alone; one that is gone is written afresh.
  if (!stored && errno != ENOENT) return FALSE;
  DosFile* file = dos_fopen_replace(path, "wb");
  if (!file) {
    if (stored) dos_fclose(stored);
    return FALSE;
  }

  bool ok = true;
  auto write = [&](const StatRecordImage& bytes) { ok = ok && dos_fwrite(bytes.data(), bytes.size(), 1, file) == 1; };
  try {
    OriginIndex index(list.origins);
    StatRecordImage record;
    StatRecordImage image;
    while (stored && ok && dos_fread(record.data(), record.size(), 1, stored) == 1) {
      StoredOrigin* origin = index.Take(Fingerprint(record));
      if (!origin) {
        write(record);
      } else if (origin->element) {
        image = StatRecordToImage(*origin->element);
        // An element as it was loaded keeps its record's every byte.
        write(Fingerprint(image) == origin->loaded ? record : image);
      }
    }
    if (stored && dos_ferror(stored)) ok = false;
    for (size_t i = 0; i < list.origins.size() && ok; ++i) {
      const StoredOrigin& origin = list.origins[i];
      if (index.Taken(i) || !origin.element) continue;
      image = StatRecordToImage(*origin.element);
      if (Fingerprint(image) != origin.loaded) write(image);
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (stored) dos_fclose(stored);
  // A stream whose write failed replaces nothing at its close; one that read short is
  // abandoned, since it lacks records.
  if (!ok) {
    dos_fabandon(file);
    return FALSE;
  }
  if (dos_fclose(file) != 0) return FALSE;

  // The list now describes the file it wrote.
  std::erase_if(list.origins, [](const StoredOrigin& o) { return o.element == nullptr; });
  for (StoredOrigin& origin : list.origins) {
    const uint64_t now = Fingerprint(StatRecordToImage(*origin.element));
    if (now != origin.loaded) origin.stored = origin.loaded = now;
  }
  return TRUE;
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
  for (StoredOrigin& origin : list.origins)
    if (origin.element == element) origin.element = nullptr;
  delete element;
  list.modified = TRUE;
}

void FreeObservationList(ObservationList& list) {
  DeleteChain(list.head);
  list.tail = nullptr;
  list.current = nullptr;
  std::vector<StoredOrigin>().swap(list.origins);
}
