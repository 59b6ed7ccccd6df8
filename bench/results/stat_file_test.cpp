/*
 * Checks loading, searching, removing, appending and rewriting of stat files, mostly against the
 * exact bytes on disk. A typical test builds records with Named, lays them end to end with FileOf,
 * writes them into the fixture's folder, runs the calls under test and compares the file or the
 * list's names with what it expects. The literal 1283 is the size of a stored record, so an offset
 * such as 1283 * 5 + 2 means byte 2 of the sixth record. Some tests also limit how much can be
 * written, to check what a failed or killed writer leaves behind.
 */
#include "bench/results/stat_file.h"

#include "platform/kernel/full_disk.h"
#include "platform/kernel/test_home.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Each test runs in a fresh current directory of its own, where the stat files are named as
// the program names them.
class StatFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "kestrune.krs") const { return name; }

  // A file that cannot be opened reads as no bytes, so a comparison with an empty result does not
  // prove that the file exists.
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Hidden names are listed too, so a leftover temporary file shows up here. The order is
  // unspecified, which is why the tests compare a single entry or just the count.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home_.cwd())) names.push_back(e.path().filename().string());
    return names;
  }

  kernel::TestHome home_;
};

// Starts from an all-zero record, so two calls with the same arguments give equal images and
// expected files can be built afresh instead of being kept.
StatRecord Named(const char* name, int16_t cpuIndex = 0, int16_t formatVersion = kStatFormatVersion) {
  StatRecord r{};
  r.formatVersion = formatVersion;
  SetFieldText(r.systemName, name);
  r.cpuIndex = cpuIndex;
  return r;
}

// The format has no header, so record i of the result starts at byte i * 1283.
Bytes FileOf(std::initializer_list<StatRecord> records) {
  Bytes bytes;
  for (const auto& r : records) {
    StatRecordImage image = StatRecordToImage(r);
    bytes.insert(bytes.end(), image.begin(), image.end());
  }
  return bytes;
}

std::vector<std::string> Names(const ObservationList& list) {
  std::vector<std::string> names;
  for (StatRecord* e = list.head; e; e = e->link) names.emplace_back(FieldText(e->systemName));
  return names;
}

using kernel::testing::FileSizeLimit;
using kernel::testing::FullDisk;

TEST_F(StatFileTest, LoadsRecordsInFileOrderAndReportsEachOne) {
  Write(Path(), FileOf({Named("A", 1), Named("B", 2), Named("A", 3)}));
  ObservationList list;
  std::vector<std::string> seen;
  EXPECT_EQ(
      LoadStatFile(Path().c_str(), list, [&](const StatRecord& r) { seen.emplace_back(FieldText(r.systemName)); }), 3);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_EQ(seen, Names(list));
  // The tail must be the third record, whose index tells it from the first "A", and its link must
  // end the chain.
  EXPECT_EQ(list.tail->cpuIndex, 3);
  EXPECT_EQ(list.tail->link, nullptr);
  EXPECT_FALSE(list.modified);
  EXPECT_FALSE(list.incomplete);
}

TEST_F(StatFileTest, NamesAreFoundWithoutRegardToCase) {
  Write("kestrune.krs", FileOf({Named("A")}));
  ObservationList list;
  EXPECT_EQ(LoadStatFile("KESTRUNE.KRS", list), 1);
  EXPECT_TRUE(AppendObservation("Kestrune.Krs", Named("B")));
  EXPECT_EQ(LoadStatFile(".\\KESTRUNE.krs", list), 2);
  EXPECT_TRUE(RewriteStatFile("KESTRUNE.KRS", list));
  // A single entry, still in lower case, shows that the append and the rewrite found the existing
  // file and did not create one under their own spelling.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kestrune.krs"});
  EXPECT_EQ(Read("kestrune.krs"), FileOf({Named("A"), Named("B")}));
}

TEST_F(StatFileTest, MissingOrUnreadableFileIsNoFile) {
  ObservationList list;
  EXPECT_EQ(LoadStatFile(Path("absent.krs").c_str(), list), kNoStatFile);
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(LoadStatFile(".", list), kNoStatFile);  // a folder
  std::string fifo = Path("pipe.krs");
  // Opening a pipe that has no writer would normally block, so a loader that does not refuse it
  // would stall the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadStatFile(fifo.c_str(), list), kNoStatFile);  // and no hang
}

TEST_F(StatFileTest, SkipsRecordsOfNoWrittenFormatAndTheTrailingPart) {
  // The versions bracket both limits: 999 and 1 load, while their neighbours 1000 and 0 are
  // skipped, as are the negative and the largest 16-bit values.
  Bytes bytes = FileOf({Named("new", 0, 1000), Named("old", 0, 999), Named("neg", 0, -1), Named("far", 0, 32767),
                        Named("zero", 0, 0), Named("first", 0, 1)});
  bytes.resize(bytes.size() + 1283, 0xFF);  // damage: a record of all 0xFF bytes reads as version -1
  bytes.resize(bytes.size() + 1282, 0);     // a part-record at the end
  Write(Path(), bytes);
  ObservationList list;
  EXPECT_EQ(LoadStatFile(Path().c_str(), list), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"old", "first"}));
}

TEST_F(StatFileTest, HostileFilesLoadWithoutChangingTheFile) {
  std::mt19937 random(1283);
  // Forty whole records and 77 bytes over; the fixed seed gives the same noise on every run.
  Bytes noise(1283 * 40 + 77);
  for (auto& b : noise) b = static_cast<uint8_t>(random());
  Bytes unreadable = FileOf({Named("x", 0, 1000), Named("y", 0, 4000)});
  struct Case {
    const char* name;
    Bytes bytes;
    int16_t loaded;  // -2: any count
  } cases[] = {
      {"empty", {}, 0},
      {"one byte short of a record", Bytes(1282, 0x41), 0},
      {"only records of format 1000 and above", unreadable, 0},
      {"random bytes", noise, -2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(Path(), c.bytes);
    // The time catches a write that puts back the same bytes, which comparing contents would miss.
    auto before = fs::last_write_time(Path());
    ObservationList list;
    int16_t loaded = LoadStatFile(Path().c_str(), list);
    if (c.loaded != -2) {
      EXPECT_EQ(loaded, c.loaded);
    }
    EXPECT_GE(loaded, 0);
    int16_t count = 0;
    for (StatRecord* e = list.head; e; e = e->link) {
      // Random version bytes must not let a record of an unreadable format into the list.
      EXPECT_LE(e->formatVersion, 999);
      // The text must be shorter than its field, which leaves room for the ending zero even where
      // the noise had none.
      EXPECT_LT(FieldText(e->systemName).size(), sizeof e->systemName);
      ++count;
    }
    EXPECT_EQ(count, loaded);
    FreeObservationList(list);
    EXPECT_EQ(Read(Path()), c.bytes);
    EXPECT_EQ(fs::last_write_time(Path()), before);
  }
}

TEST_F(StatFileTest, HugeFileLoadsAPartListWhoseRewriteKeepsTheRest) {
  // 100 MB, sparse but for each record's version: more records than a list holds.
  constexpr long kSize = 100 * 1024 * 1024;
  { std::ofstream touch(Path()); }
  // Growing the file this way fills it with zero bytes, and version 0 would be skipped, so each
  // whole record needs a version written into it.
  ASSERT_EQ(::truncate(Path().c_str(), kSize), 0);
  {
    std::fstream file(Path(), std::ios::binary | std::ios::in | std::ios::out);
    // Low byte first, as ReadStatRecords puts the version together: 320 is stored as 0x40, 0x01.
    const char version[2] = {kStatFormatVersion & 0xFF, kStatFormatVersion >> 8};
    for (std::streamoff at = 0; at + 1283 <= kSize; at += 1283) file.seekp(at).write(version, 2);
  }
  ObservationList list;
  // The file holds 81728 whole records and 576 bytes over; loading stops at 32767 records.
  EXPECT_EQ(LoadStatFile(Path().c_str(), list), kMaxObservations);
  EXPECT_TRUE(list.incomplete);
  // All the stored records are equal, so the rewrite matches them by order: the first meets the
  // removed element and is dropped, the next 32766 meet unedited ones, and the remainder match
  // nothing and are copied.
  RemoveObservation(list, list.head);
  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  EXPECT_FALSE(list.modified);
  // One record fewer; the part-record at the end is not a record and goes.
  EXPECT_EQ(fs::file_size(Path()), static_cast<uintmax_t>(kSize / 1283 - 1) * 1283);
}

TEST_F(StatFileTest, FindObservationCountsOccurrencesOfTheExactName) {
  Write(Path(), FileOf({Named("A", 1), Named("B", 2), Named("A", 3), Named("a", 4)}));
  ObservationList list;
  LoadStatFile(Path().c_str(), list);
  struct Case {
    const char* name;
    int16_t occurrence;
    // The indices differ between the two "A" records, so they show which occurrence was found.
    // Occurrences count from 1, and neither a different case nor a trailing blank matches.
    int16_t cpuIndex;  // 0: none found
  } cases[] = {{"A", 1, 1}, {"A", 2, 3}, {"A", 3, 0}, {"a", 1, 4}, {"B", 1, 2}, {"A", 0, 0}, {"", 1, 0}, {"A ", 1, 0}};
  for (auto c : cases) {
    StatRecord* found = FindObservation(list, c.name, c.occurrence);
    EXPECT_EQ(found ? found->cpuIndex : 0, c.cpuIndex) << c.name << " #" << c.occurrence;
  }
}

TEST_F(StatFileTest, RemoveUnlinksTheElementAndSetsModified) {
  Write(Path(), FileOf({Named("A"), Named("B"), Named("C")}));
  ObservationList list;
  LoadStatFile(Path().c_str(), list);
  // Made current so that removing it below also tests that the pointer is cleared.
  list.current = FindObservation(list, "C", 1);

  RemoveObservation(list, list.head);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "C"}));
  EXPECT_TRUE(list.modified);
  // This removes the tail, so the tail must move back to "B", by then also the head.
  RemoveObservation(list, FindObservation(list, "C", 1));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B"}));
  EXPECT_EQ(list.tail, list.head);
  EXPECT_EQ(list.current, nullptr);

  // Equal in content to the element left in the list, but at another address: removal goes by
  // pointer, and this one lives on the stack, where deleting it would be an error.
  StatRecord stranger = Named("B");
  RemoveObservation(list, &stranger);  // not in the list: left alone
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B"}));

  RemoveObservation(list, list.head);
  EXPECT_EQ(list.head, nullptr);
  // The origins outlive their elements with a null pointer, so the rewrite recognises all three
  // stored records as removed and leaves an empty file.
  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(StatFileTest, RewriteChangesOnlyWhatTheListChanged) {
  Bytes bytes = FileOf(
      {Named("A", 1), Named("later", 0, 1000), Named("B", 2), Named("C", 3), Named("damage", 0, -1), Named("D", 4)});
  // Record 2 is "B", counting from 0. It is not edited, so this byte must survive the rewrite.
  bytes[1283 * 2 + 580] = 0x5A;                                   // B's reserved area
  // The name field starts after the two version bytes and is 65 bytes long. Loading ends the text
  // within the field, so the element's own image differs from the stored bytes; the rewrite must
  // not take that for an edit.
  std::memset(bytes.data() + 1283 * 5 + 2, 'N', 65);              // D's name without its zero
  for (int i = 0; i < 4; ++i) bytes[1283 * 5 + 1279 + i] = 0xEE;  // and link bytes
  bytes.resize(bytes.size() + 100, 0x33);                         // a part-record
  Write(Path(), bytes);
  ::chmod(Path().c_str(), 0640);
  ObservationList list;
  // "A", "B", "C" and "D" load; "later" and "damage" are in the file but not in the list.
  ASSERT_EQ(LoadStatFile(Path().c_str(), list), 4);
  RemoveObservation(list, FindObservation(list, "C", 1));
  SetFieldText(list.head->comments, "edited", kCommentsMaxChars);
  list.modified = TRUE;

  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  EXPECT_FALSE(list.modified);
  auto record = [](const Bytes& file, size_t i) {
    return Bytes(file.begin() + static_cast<long>(i * 1283), file.begin() + static_cast<long>((i + 1) * 1283));
  };
  Bytes after = Read(Path());
  // Six whole records less the removed "C"; the part-record is dropped as well.
  ASSERT_EQ(after.size(), 5u * 1283);
  // The comments field begins at 67, after 2 bytes of version and 65 of name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(after.data()) + 67), "edited");
  // The records the list skipped stay where they were, and untouched ones keep every byte.
  EXPECT_EQ(record(after, 1), record(bytes, 1));
  EXPECT_EQ(record(after, 2), record(bytes, 2));
  // From here on the old positions are one higher, because "C" stood at 3.
  EXPECT_EQ(record(after, 3), record(bytes, 4));
  EXPECT_EQ(record(after, 4), record(bytes, 5));
  // The rewrite puts a new file in place of the old one, so the permissions have to be carried
  // over.
  EXPECT_EQ(fs::status(Path()).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kestrune.krs"});

  // The list now stands for the file written: a second rewrite changes nothing.
  list.modified = TRUE;
  // The first rewrite refreshed the fingerprints of the edited "A". With stale ones its record
  // would be copied as unknown and the edit added again at the end.
  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  EXPECT_EQ(Read(Path()), after);
}

TEST_F(StatFileTest, RewriteOfAFileChangedSinceTheLoadKeepsBothSidesWork) {
  Write(Path(), FileOf({Named("A", 1), Named("B", 2), Named("A", 1), Named("C", 3), Named("E", 5)}));
  ObservationList list;
  ASSERT_EQ(LoadStatFile(Path().c_str(), list), 5);
  // Equal records have equal fingerprints and are matched in file order, so the second stored "A"
  // goes with the second element.
  RemoveObservation(list, FindObservation(list, "A", 2));  // the second of two equal records
  RemoveObservation(list, FindObservation(list, "B", 1));
  SetFieldText(FindObservation(list, "C", 1)->comments, "mine", kCommentsMaxChars);
  FindObservation(list, "E", 1)->price = 99;
  // Meanwhile another program wrote the file anew: it dropped C, changed E, put X first and
  // appended Y.
  StatRecord theirE = Named("E", 5);
  theirE.price = 7;
  Write(Path(), FileOf({Named("X", 9), Named("A", 1), Named("B", 2), Named("A", 1), theirE, Named("Y", 8)}));
  list.modified = TRUE;

  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  StatRecord myC = Named("C", 3);
  SetFieldText(myC.comments, "mine", kCommentsMaxChars);
  StatRecord myE = Named("E", 5);
  myE.price = 99;
  // "X", the other program's "E" and "Y" match no loaded record and are copied in place. The first
  // "A" is kept, while "B" and the second "A" meet removed elements and go. My "C" and "E" find no
  // record of theirs, so they follow at the end in list order.
  EXPECT_EQ(Read(Path()), FileOf({Named("X", 9), Named("A", 1), theirE, Named("Y", 8), myC, myE}));
}

TEST_F(StatFileTest, RewriteOfAFileThatIsGoneWritesOnlyTheEdits) {
  Write(Path(), FileOf({Named("A"), Named("B")}));
  ObservationList list;
  LoadStatFile(Path().c_str(), list);
  SetFieldText(list.head->comments, "kept", kCommentsMaxChars);
  ASSERT_EQ(::unlink(Path().c_str()), 0);
  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  StatRecord a = Named("A");
  SetFieldText(a.comments, "kept", kCommentsMaxChars);
  // "B" was not edited, so its absence counts as the other side's removal and it is not brought
  // back.
  EXPECT_EQ(Read(Path()), FileOf({a}));
}

TEST_F(StatFileTest, RewriteOnAFullDiskLeavesTheOldFileWhole) {
  Bytes old = FileOf({Named("A"), Named("B"), Named("C")});
  Write(Path(), old);
  ObservationList list;
  LoadStatFile(Path().c_str(), list);
  SetFieldText(list.head->comments, "edited", kCommentsMaxChars);
  list.modified = TRUE;

  {
    // The new file needs 3849 bytes, so a limit of 2666 falls 100 bytes into its third record.
    FullDisk full(2 * 1283 + 100);
    EXPECT_FALSE(RewriteStatFile(Path().c_str(), list));
  }
  // The flag is cleared even though the rewrite failed, so callers must go by the returned value.
  EXPECT_FALSE(list.modified);
  EXPECT_EQ(Read(Path()), old);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kestrune.krs"});  // no temporary file left
}

TEST_F(StatFileTest, RewriteKilledAtAnyWriteLeavesTheOldFileWhole) {
  StatRecord edited = Named("B");
  SetFieldText(edited.comments, "edited", kCommentsMaxChars);
  const Bytes old = FileOf({Named("A"), Named("B"), Named("C"), Named("later", 0, 1000)});
  std::string path = Path();
  // Forked, so the child works on this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  // The new file is three records long. The limits fall within the first, 10 bytes into the
  // second, exactly after the second and 700 bytes into the third.
  for (rlim_t limit : {rlim_t{1}, rlim_t{1283 + 10}, rlim_t{2 * 1283}, rlim_t{2 * 1283 + 700}}) {
    SCOPED_TRACE(limit);
    Write(Path(), old);
    // The block runs in a child process. Should the limit not strike, the child exits with 0
    // instead of dying by the signal, and the expectation fails.
    EXPECT_EXIT(
        {
          ObservationList list;
          LoadStatFile(path.c_str(), list);
          RemoveObservation(list, list.head);
          SetFieldText(list.head->comments, "edited", kCommentsMaxChars);
          FileSizeLimit full(limit);  // a write past the limit kills the process
          RewriteStatFile(path.c_str(), list);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(Read(Path()), old);
  }
  // A killed process runs no destructor or close, so its unfinished copies stay in the folder.
  EXPECT_GT(FolderEntries().size(), 1u);  // the killed writers' temporary copies
  // Unlimited, the same rewrite gives the new file whole and takes the dead writers'
  // temporaries away with it.
  ObservationList list;
  LoadStatFile(path.c_str(), list);
  RemoveObservation(list, list.head);
  SetFieldText(list.head->comments, "edited", kCommentsMaxChars);
  EXPECT_TRUE(RewriteStatFile(path.c_str(), list));
  EXPECT_EQ(Read(Path()), FileOf({edited, Named("C"), Named("later", 0, 1000)}));
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"kestrune.krs"});
}

TEST_F(StatFileTest, AppendCreatesTheFileAndAddsWholeRecords) {
  // The first append finds no file and creates it; the second has to go after the existing record.
  EXPECT_TRUE(AppendObservation(Path().c_str(), Named("first")));
  EXPECT_TRUE(AppendObservation(Path().c_str(), Named("second")));
  EXPECT_EQ(Read(Path()), FileOf({Named("first"), Named("second")}));
  // The missing folder looks like a missing file at first, but creating the file fails too, so
  // nothing is appended.
  EXPECT_FALSE(AppendObservation(Path("no/such/folder.krs").c_str(), Named("x")));
  EXPECT_FALSE(AppendObservation(".", Named("x")));
  std::string fifo = Path("pipe.krs");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(AppendObservation(fifo.c_str(), Named("x")));  // and no hang
}

TEST_F(StatFileTest, AppendAfterAPartRecordKeepsRecordsAligned) {
  Bytes bytes = FileOf({Named("first")});
  bytes.resize(bytes.size() + 500, 0x77);
  Write(Path(), bytes);
  // The file has 1783 bytes, and 1783 % 1283 is 500, so the record is written at 1283 over the 500
  // stray bytes and the file ends at 2566.
  EXPECT_TRUE(AppendObservation(Path().c_str(), Named("second")));
  ObservationList list;
  EXPECT_EQ(LoadStatFile(Path().c_str(), list), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(fs::file_size(Path()), 2u * 1283);
}

TEST_F(StatFileTest, AppendOnAFullDiskLeavesOnlyWholeRecords) {
  Bytes old = FileOf({Named("first")});
  Write(Path(), old);
  {
    // The limit of 1883 leaves room for just 600 bytes of the second record, which must be cut off
    // again so that 1283 bytes remain.
    FullDisk full(1283 + 600);
    EXPECT_FALSE(AppendObservation(Path().c_str(), Named("second")));
  }
  EXPECT_EQ(Read(Path()), old);
}

TEST_F(StatFileTest, UnmodifiedListRewritesTheSameBytes) {
  Bytes bytes = FileOf({Named("A", 7), Named("B", 8)});
  // These are the last four bytes of the first record, its stored link, which a record made by
  // Named would not fill like this.
  for (int i = 0; i < 4; ++i) bytes[1279 + i] = 0x11;
  Write(Path(), bytes);
  ObservationList list;
  LoadStatFile(Path().c_str(), list);
  // The loaded fingerprint was taken while the link was null, but "A" now points to "B". The bytes
  // survive only if an element's image does not depend on its link.
  EXPECT_TRUE(RewriteStatFile(Path().c_str(), list));
  EXPECT_EQ(Read(Path()), bytes);
}

TEST_F(StatFileTest, LinkBytesOfAStoredRecordAreNeverFollowed) {
  Bytes bytes = FileOf({Named("A"), Named("B")});
  // Taken as a pointer, these bytes would lead nowhere valid; the loader sets each link itself, so
  // "B" must still follow "A".
  for (int i = 0; i < 4; ++i) bytes[1279 + i] = 0xEE;
  Write(Path(), bytes);
  ObservationList list;
  EXPECT_EQ(LoadStatFile(Path().c_str(), list), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
