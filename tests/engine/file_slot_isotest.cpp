// File slots: memory buffers, whole-file and stream reads through zlib from
// the three folders, gzip and plain writes through a temporary name.
#include <SDL.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "file_io_fakes.h"
#include "support/death_test.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The generator starts from a fixed seed, so each run produces the same bytes and a failure can be
// repeated. Such bytes hardly compress, which the tests rely on when a gzip file has to stay
// large.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// Every file name in a folder, to see that no temporary file is left behind.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Directory iteration has no defined order, so the names are sorted before tests compare them
  // with a literal list. Only this one level is listed; a subfolder would appear as a single name.
  std::sort(names.begin(), names.end());
  return names;
}

// The folders prefs, install and cd come from the base class. The two helpers cover a full open,
// transfer and close, so a test that needs to see a slot in between calls the slot functions
// itself.
class FileSlotTest : public ThreeFoldersTest {
 protected:
  // Reads a whole file through a kind 5 slot; "<none>" when the open fails.
  std::string ReadThroughSlot(const char* name) {
    int slot = OpenFileSlot(name, SLOT_WHOLE_FILE, 0, 0);
    if (slot < 0) return "<none>";
    u8* buffer = nullptr;
    int size = 0;
    EXPECT_EQ(GetFileSlotBuffer(slot, &buffer, &size), 1);
    // The bytes are copied before the close because the buffer belongs to the slot, and the close
    // below gives the slot up. The explicit size keeps zero bytes inside the data.
    std::string data(reinterpret_cast<char*>(buffer), static_cast<size_t>(size));
    EXPECT_EQ(CloseFileSlot(slot, 1), 0);
    EXPECT_EQ(gFileSlots[slot].allocated, 0);
    return data;
  }

  // Writes bytes through a kind 4 slot; CloseFileSlot's result.
  int WriteThroughSlot(const char* name, const std::string& data) {
    // A kind 4 open only sets up the buffer and succeeds even for a name that is refused later, so
    // the tests for bad names still pass the check on the slot number. The 2000 is a starting
    // capacity, not a limit.
    int slot = OpenFileSlot(name, SLOT_WRITE_ON_CLOSE, 2000, 1);
    EXPECT_GE(slot, 0);
    EXPECT_EQ(WriteFileSlot(slot, data.data(), static_cast<int>(data.size())), static_cast<int>(data.size()));
    // This is where the file gets written and where a failure shows. The flag is 0 here, so the
    // failure comes back as -1 instead of ending the program.
    return CloseFileSlot(slot, 0);
  }
};

TEST_F(FileSlotTest, MemoryBufferIsKeptTrimmedAndReopened) {
  int slot = OpenFileSlot("Undo", SLOT_MEMORY, 2000000, 0);
  ASSERT_GE(slot, 0);
  std::string data = RandomBytes(1234, 1);
  EXPECT_EQ(WriteFileSlot(slot, data.data(), 1234), 1234);
  // The requested capacity stays as it is while the slot is open; only the close cuts it down,
  // from 2000000 to the 1234 bytes in use.
  EXPECT_EQ(gFileSlots[slot].capacity, 2000000);
  EXPECT_EQ(CloseFileSlot(slot, 1), 0);
  EXPECT_EQ(gFileSlots[slot].capacity, 1234);
  EXPECT_EQ(gFileSlots[slot].size, 1234);
  // A closed memory slot stays allocated with its contents, unlike a read slot, which is freed by
  // its close. Code that looks for a free slot must therefore go by allocated and not by open.
  EXPECT_EQ(gFileSlots[slot].allocated, 1);
  EXPECT_EQ(gFileSlots[slot].open, 0);

  // Two reopens (any case of the name) give the same slot, each from the start.
  for (const char* name : {"undo", "UNDO"}) {
    int again = OpenFileSlot(name, SLOT_MEMORY_REOPEN, 0, 1);
    EXPECT_EQ(again, slot);
    // The reopen kind is only a way of asking: the slot keeps the kind it was made with. The ten
    // bytes read next match the start of the data in both rounds, so the read position goes back
    // to 0 at each reopen.
    EXPECT_EQ(gFileSlots[again].kind, SLOT_MEMORY);
    char head[10];
    ASSERT_EQ(ReadFileSlot(again, head, 10), 10);
    EXPECT_EQ(std::string(head, 10), data.substr(0, 10));
    EXPECT_EQ(CloseFileSlot(again, 1), 0);
  }
  u8* buffer = nullptr;
  int size = 0;
  // The slot is closed at this point, yet its buffer and size can still be fetched.
  ASSERT_EQ(GetFileSlotBuffer(slot, &buffer, &size), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(size)), data);
  EXPECT_EQ(GetFileSlotSize(slot), 1234);

  // A new kind 2 open of the name frees the old buffer and reuses the slot.
  int other = OpenFileSlot("Redo", SLOT_MEMORY, 10, 0);
  EXPECT_NE(other, slot);
  int fresh = OpenFileSlot("Undo", SLOT_MEMORY, 10, 0);
  EXPECT_EQ(fresh, slot);
  // Size 0 shows that the 1234 old bytes are gone, although the slot number is the same.
  EXPECT_EQ(GetFileSlotSize(fresh), 0);
  EXPECT_EQ(WriteFileSlot(fresh, "xy", 2), 2);
  CloseFileSlot(fresh, 1);
  CloseFileSlotByName("undo");
  EXPECT_EQ(gFileSlots[slot].allocated, 0);
  // Closing by name frees just the slot with that name; "Redo" stays allocated although it is
  // still open.
  EXPECT_EQ(gFileSlots[other].allocated, 1);
}

TEST_F(FileSlotTest, BuffersGrowByAtLeastOneHundredThousandBytesOrThirtyPercent) {
  int slot = OpenFileSlot("a.gm2", SLOT_WRITE_ON_CLOSE, 200, 1);
  std::string bytes = RandomBytes(1000250, 2);
  EXPECT_EQ(WriteFileSlot(slot, bytes.data(), 150), 150);
  EXPECT_EQ(gFileSlots[slot].capacity, 200);
  EXPECT_EQ(WriteFileSlot(slot, bytes.data() + 150, 100), 100);
  // The second write needs 250 bytes and 200 are there. 30 % of 200 is only 60, so the minimum
  // step applies: 200 + 100000 = 100200.
  EXPECT_EQ(gFileSlots[slot].capacity, 100200);
  // 30 % stays below 100000 up to 400200; then 30 % steps (truncated):
  // 520260, 676338, 879239, 1143010.
  EXPECT_EQ(WriteFileSlot(slot, bytes.data() + 250, 300000), 300000);
  // 300250 bytes are needed. Steps of 100000 give 200200, then 300200, which is 50 bytes short, so
  // a third step is taken within the same write.
  EXPECT_EQ(gFileSlots[slot].capacity, 400200);
  EXPECT_EQ(WriteFileSlot(slot, bytes.data() + 300250, 700000), 700000);
  // 1000250 bytes are needed, and 879239 is still too small, so the growth goes one step further
  // and overshoots.
  EXPECT_EQ(gFileSlots[slot].capacity, 1143010);
  EXPECT_EQ(gFileSlots[slot].size, 1000250);
  ReleaseFileSlot(slot);  // closes it: the file is written
  // The file holds the 1000250 bytes that were written, not the 1143010 bytes of capacity.
  EXPECT_EQ(TempDir::ReadFile(prefs.Join("a.gm2")), bytes);
}

TEST_F(FileSlotTest, ReadsStopAtTheEndAndOtherKindsIgnoreWrites) {
  prefs.WriteFile("thirty.txt", std::string(30, 'z'));
  int slot = OpenFileSlot("thirty.txt", SLOT_WHOLE_FILE, 0, 1);
  ASSERT_GE(slot, 0);
  char buffer[100];
  // A read past the end returns what is left, 30 of the 100 bytes asked for, and the next one
  // returns 0. Callers can loop until 0.
  EXPECT_EQ(ReadFileSlot(slot, buffer, 100), 30);
  EXPECT_EQ(ReadFileSlot(slot, buffer, 100), 0);
  // Writes to kinds 1, 3 and 5 change nothing and report the length.
  EXPECT_EQ(WriteFileSlot(slot, "abc", 3), 3);
  EXPECT_EQ(GetFileSlotSize(slot), 30);
  int stream = OpenFileSlot("thirty.txt", SLOT_READ_STREAM, 0, 1);
  EXPECT_EQ(WriteFileSlot(stream, "abc", 3), 3);
  EXPECT_EQ(ReadFileSlot(stream, buffer, 100), 30);
  EXPECT_EQ(ReadFileSlot(stream, buffer, 100), 0);
  EXPECT_EQ(CloseFileSlot(stream, 1), 0);
  // Slots that are not in use read and write nothing.
  EXPECT_EQ(ReadFileSlot(-1, buffer, 10), 0);
  EXPECT_EQ(ReadFileSlot(9, buffer, 10), 0);
  EXPECT_EQ(WriteFileSlot(12, "a", 1), 0);
  // -1 is also what a failed open returns, so a caller that passes it on gets empty reads and a
  // failed close rather than an access outside the table.
  EXPECT_EQ(CloseFileSlot(-1, 0), -1);
}

TEST_F(FileSlotTest, CompressedAndPlainWritesReadBackAlike) {
  // The random part keeps the compressed file from shrinking to almost nothing, and the run of
  // 20000 equal letters makes sure that it still ends up smaller than the data.
  std::string data = RandomBytes(5000, 3) + std::string(20000, 'q');
  iofakes::compress = true;
  ASSERT_EQ(WriteThroughSlot("games/one.gm2", data), 0);
  std::string onDisk = TempDir::ReadFile(prefs.Join("games/one.gm2"));
  ASSERT_GE(onDisk.size(), 2u);
  // 0x1F 0x8B are the two bytes every gzip file starts with.
  EXPECT_EQ(static_cast<u8>(onDisk[0]), 0x1F);
  EXPECT_EQ(static_cast<u8>(onDisk[1]), 0x8B);
  EXPECT_LT(onDisk.size(), data.size());
  // gzip itself restores it exactly.
  std::string restored = prefs.Join("restored");
  // The restored copy goes beside the games folder and not into it, because the contents of games
  // are listed at the end of the test.
  ASSERT_EQ(system(("gzip -dc < '" + prefs.Join("games/one.gm2") + "' > '" + restored + "'").c_str()), 0);
  EXPECT_EQ(TempDir::ReadFile(restored), data);

  iofakes::compress = false;
  ASSERT_EQ(WriteThroughSlot("games/two.gm2", data), 0);
  EXPECT_EQ(TempDir::ReadFile(prefs.Join("games/two.gm2")), data);

  // The compress setting is off by now, so the reader has to tell from the file itself that
  // one.gm2 is compressed and two.gm2 is not.
  EXPECT_EQ(ReadThroughSlot("games/one.gm2"), data);
  EXPECT_EQ(ReadThroughSlot("games/two.gm2"), data);
  // The new folder is made with mode 0755 and no temporary file is left.
  struct stat st;
  ASSERT_EQ(stat(prefs.Join("games").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(FilesIn(prefs.Join("games")), (std::vector<std::string>{"one.gm2", "two.gm2"}));
}

TEST_F(FileSlotTest, FilesMadeByGzipReadThroughSlots) {
  std::string data = RandomBytes(70000, 4) + std::string(100000, 'x');
  install.WriteFile("maps/m.mp2", data);
  ASSERT_EQ(system(("gzip -9 '" + install.Join("maps/m.mp2") + "'").c_str()), 0);
  // gzip replaces m.mp2 with m.mp2.gz. Renaming it back leaves a compressed file under the plain
  // name, so the extension gives no hint to the reader.
  fs::rename(install.Join("maps/m.mp2.gz"), install.Join("maps/m.mp2"));
  EXPECT_EQ(ReadThroughSlot("maps/m.mp2"), data);

  // The same 170000 bytes are read again in pieces of at most 4096. The last piece is shorter than
  // the chunk, so each count is used as returned and only 0 ends the loop.
  int slot = OpenFileSlot("maps/m.mp2", SLOT_READ_STREAM, 0, 1);
  std::string streamed;
  char chunk[4096];
  int n;
  while ((n = ReadFileSlot(slot, chunk, sizeof chunk)) > 0) streamed.append(chunk, static_cast<size_t>(n));
  EXPECT_EQ(CloseFileSlot(slot, 1), 0);
  EXPECT_EQ(streamed, data);

  // Two gzip members one after the other: the trailer names only the last
  // one's length, the data is both.
  std::string first = install.WriteFile("two/a", "first part;");
  std::string second = install.WriteFile("two/b", std::string(3000, 'b'));
  // The members hold 11 and 3000 bytes. The trailer at the end of the file says 3000, so a buffer
  // of just that size would lose the last 11 of the 3011 bytes.
  ASSERT_EQ(system(("gzip -c '" + first + "' '" + second + "' > '" + install.Join("two/ab") + "'").c_str()), 0);
  EXPECT_EQ(ReadThroughSlot("two/ab"), "first part;" + std::string(3000, 'b'));
}

TEST_F(FileSlotTest, DamagedGzipFilesFailCleanly) {
  std::string data = RandomBytes(50000, 5);
  std::string path = install.WriteFile("bad.gm2", data);
  ASSERT_EQ(system(("gzip -c '" + path + "' > '" + path + ".gz'").c_str()), 0);
  std::string gz = TempDir::ReadFile(path + ".gz");

  // A gzip trailer is eight bytes: a four-byte check value, then the four-byte length of the data.
  // The cases drop all of it, replace only the first half, or replace only the second half. The
  // ten bytes of the last case are the fixed header with no compressed data behind it.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut in the middle", gz.substr(0, gz.size() / 2)},
      {"trailer missing", gz.substr(0, gz.size() - 8)},
      {"wrong check value", gz.substr(0, gz.size() - 8) + std::string("\x01\x02\x03\x04", 4) + gz.substr(gz.size() - 4)},
      {"trailer claims 4 GB", gz.substr(0, gz.size() - 4) + std::string("\xff\xff\xff\xff", 4)},
      {"header only", gz.substr(0, 10)},
  };
  size_t size = 0;
  // The undamaged file is read first, so the failures below can only come from the damage. The
  // returned buffer belongs to the caller, who releases it with free.
  u8* whole = ReadWholeFileThroughZlib((path + ".gz").c_str(), &size);  // the tools' reader is the slots'
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(whole), size), data);
  free(whole);
  for (const Case& c : cases) {
    install.WriteFile("bad.gm2", c.bytes);
    EXPECT_EQ(OpenFileSlot("bad.gm2", SLOT_WHOLE_FILE, 0, 0), -1) << c.what;
    // A failed open must not keep the slot it was about to use; otherwise repeated failures would
    // fill the table. No other slot is open in this test, so all of them have to be free.
    for (const FileSlot& s : gFileSlots) EXPECT_EQ(s.allocated, 0) << c.what;
    EXPECT_EQ(ReadWholeFileThroughZlib(path.c_str(), &size), nullptr) << c.what;
  }
  EXPECT_EQ(ReadWholeFileThroughZlib(install.Join("none").c_str(), &size), nullptr);
  install.WriteFile("bad.gm2", gz.substr(0, 100));
  EXPECT_EXIT_PRINTING(OpenFileSlot("bad.gm2", SLOT_WHOLE_FILE, 0, 1), 1,
                       "^Fatal Error: Could not open file 'bad.gm2'\n$");
}

TEST_F(FileSlotTest, ShortFilesTakeTheirSize) {
  // These are shorter than a gzip header, down to an empty file. A lone 0x1F is only half of the
  // magic and so counts as plain data.
  for (std::string bytes : {std::string(""), std::string("\x1f"), std::string("1234567")}) {
    prefs.WriteFile("short", bytes);
    EXPECT_EQ(ReadThroughSlot("short"), bytes);
  }
  // The gzip magic alone is a cut gzip file, not two bytes of data.
  prefs.WriteFile("short", "\x1f\x8b");
  EXPECT_EQ(ReadThroughSlot("short"), "<none>");
}

TEST_F(FileSlotTest, ReadsLookInPreferencesThenInstallThenCd) {
  cd.WriteFile("f", "cd");
  EXPECT_EQ(ReadThroughSlot("f"), "<none>");  // no CD folder known yet
  iofakes::cdDir = cd.path();
  EXPECT_EQ(ReadThroughSlot("f"), "cd");
  // Each step puts the same name into a folder that is searched earlier, and the contents say
  // which folder was used. The files added before stay in place, so order alone decides.
  install.WriteFile("f", "install");
  EXPECT_EQ(ReadThroughSlot("f"), "install");
  prefs.WriteFile("f", "prefs");
  EXPECT_EQ(ReadThroughSlot("f"), "prefs");
  EXPECT_EQ(ReadThroughSlot("missing"), "<none>");
  EXPECT_EQ(OpenFileSlot("missing", SLOT_READ_STREAM, 0, 0), -1);
  EXPECT_EXIT_PRINTING(OpenFileSlot("missing", SLOT_READ_STREAM, 0, 1), 1,
                       "^Fatal Error: Could not open file 'missing'\n$");
  // The fatal flag is 0 here, but reopening a memory name that was never kept ends the program all
  // the same.
  EXPECT_EXIT_PRINTING(OpenFileSlot("nothing kept", SLOT_MEMORY_REOPEN, 0, 0), 1,
                       "^Fatal Error: Could not open file 'nothing kept'\n$");
  // Writes go to the preferences folder only; without one nothing is written.
  iofakes::prefsDir.clear();
  EXPECT_EQ(WriteThroughSlot("f", "new"), -1);
  // A file of this name exists in the install folder. The failed write must not fall back to it.
  EXPECT_EQ(TempDir::ReadFile(install.Join("f")), "install");
}

TEST_F(FileSlotTest, NamesOutsideTheFoldersAreRefused) {
  std::string outside = install.WriteFile("secret", "secret");
  install.WriteFile("sub/x", "x");
  // The first two names lead to a file that really exists, one by its full path and one by
  // climbing out of a folder and back into the install folder. A refusal therefore can't be
  // mistaken for a missing file.
  const std::string escaping = "../" + fs::path(install.path()).filename().string() + "/secret";
  // A ".." component is refused even where the path would stay inside, as in "sub/..", and so is
  // an empty name.
  const std::string names[] = {outside, escaping, "sub/../../secret", "..", "", "sub/.."};
  for (const std::string& name : names) {
    EXPECT_EQ(OpenFileSlot(name.c_str(), SLOT_WHOLE_FILE, 0, 0), -1) << name;
    EXPECT_EQ(OpenFileSlot(name.c_str(), SLOT_READ_STREAM, 0, 0), -1) << name;
    EXPECT_EQ(OpenFileStream(name.c_str(), "rb"), nullptr) << name;
    EXPECT_EQ(OpenFileStream(name.c_str(), "wb"), nullptr) << name;
    // The write open itself succeeds; the name is refused at the close, which returns -1.
    EXPECT_EQ(WriteThroughSlot(name.c_str(), "overwritten"), -1) << name;
  }
  EXPECT_EQ(TempDir::ReadFile(outside), "secret");
  // The refused writes leave no trace, not even a folder made on the way.
  EXPECT_EQ(FilesIn(prefs.path()), std::vector<std::string>{});
  // Dots inside names and "." components are ordinary.
  EXPECT_EQ(ReadThroughSlot("./sub/x"), "x");
  EXPECT_EQ(WriteThroughSlot("a..b", "ok"), 0);
  // A write stream is refused at the open, and that ends the program although the fatal flag is 0.
  EXPECT_EXIT_PRINTING(OpenFileSlot("/etc/passwd", SLOT_WRITE_STREAM, 0, 0), 1,
                       "^Fatal Error: Could not open file '/etc/passwd'\n$");
}

TEST_F(FileSlotTest, FailedWritesLeaveThePreviousFileIntact) {
  prefs.WriteFile("save.gm2", "previous contents");
  // Writing past the file size limit raises SIGXFSZ, which kills the process by default. With the
  // signal ignored the write returns an error, as it would on a full disk.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;
  std::string big = RandomBytes(100000, 6);  // does not compress below the limit
  for (bool compress : {false, true}) {
    iofakes::compress = compress;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int kind4 = WriteThroughSlot("save.gm2", big);
    int slot = OpenFileSlot("save.gm2", SLOT_WRITE_STREAM, 0, 1);
    ASSERT_GE(slot, 0);
    // The result isn't checked here, because the failure of the whole write is expected from the
    // close.
    WriteFileSlot(slot, big.data(), static_cast<int>(big.size()));
    int kind0 = CloseFileSlot(slot, 0);
    SDL_RWops* rw = OpenFileStream("save.gm2", "wb");
    ASSERT_NE(rw, nullptr);
    SDL_RWwrite(rw, big.data(), 1, static_cast<int>(big.size()));
    int streamClose = SDL_RWclose(rw);
    // The limit holds for every file this process writes, so it is lifted before the checks, which
    // may print.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(kind4, -1) << compress;
    EXPECT_EQ(kind0, -1) << compress;
    EXPECT_EQ(streamClose, -1) << compress;
    EXPECT_EQ(gFileSlots[slot].allocated, 0);
    EXPECT_EQ(TempDir::ReadFile(prefs.Join("save.gm2")), "previous contents") << compress;
    // The unfinished temporary file must be gone after each of the three failed writes, leaving
    // only the old save.
    EXPECT_EQ(FilesIn(prefs.path()), std::vector<std::string>{"save.gm2"}) << compress;
  }
  signal(SIGXFSZ, SIG_DFL);
  // A failed write with the fatal flag ends the program.
  EXPECT_EXIT_PRINTING(
      {
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_IGN);
        int slot = OpenFileSlot("save.gm2", SLOT_WRITE_ON_CLOSE, 10, 1);
        WriteFileSlot(slot, big.data(), static_cast<int>(big.size()));
        CloseFileSlot(slot, 1);
      },
      1, "^Fatal Error: Could not open file 'save.gm2'\n$");
  // The limit was set in the process that ended, so it doesn't apply here. The folder is shared
  // with it, however, and still holds the old save.
  EXPECT_EQ(TempDir::ReadFile(prefs.Join("save.gm2")), "previous contents");
}

TEST_F(FileSlotTest, WriteStreamReplacesTheFileAtClose) {
  prefs.WriteFile("recv/file.mp2", "old");
  int slot = OpenFileSlot("recv/file.mp2", SLOT_WRITE_STREAM, 0, 1);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(WriteFileSlot(slot, "new ", 4), 4);
  EXPECT_EQ(WriteFileSlot(slot, "data", 4), 4);
  EXPECT_EQ(TempDir::ReadFile(prefs.Join("recv/file.mp2")), "old");  // not yet
  EXPECT_EQ(CloseFileSlot(slot, 1), 0);
  // Both writes are joined in order, and they replace the old contents instead of being added to
  // them.
  EXPECT_EQ(TempDir::ReadFile(prefs.Join("recv/file.mp2")), "new data");
}

TEST_F(FileSlotTest, FolderThatCannotBeMadeFailsTheWrite) {
  // A plain file already has the name of the folder that the write needs, so making the folder
  // must fail.
  prefs.WriteFile("games", "a file in the way");
  testing::internal::CaptureStderr();
  EXPECT_EQ(WriteThroughSlot("games/x.gm2", "data"), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: Unable to create directory!\n"), std::string::npos);
  // The warning also gives the full path of the folder, followed by a colon.
  EXPECT_NE(err.find(prefs.Join("games") + ": "), std::string::npos);
}

// The preferences folder is private (0700) at both levels, folders below it
// 0755, whichever write has to make them again.
TEST_F(FileSlotTest, MissingPreferencesFoldersAreMadePrivate) {
  // The umask is set to a known value, since it takes bits away from the modes of new folders:
  // 0755 stays 0755 under 022, but under 077 it would become 0700 and the last check would fail.
  mode_t mask = umask(022);
  std::string base = prefs.Join("home");
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    // Each round starts without any of the folders, so the write under test has to make them all
    // itself.
    fs::remove_all(base);
    iofakes::prefsDir = base + "/.tarn/fvn";
    if (way == 0) {
      ASSERT_EQ(WritePrefsFile("saves/a.cfg", "x", 1, 0600), 1);
    } else if (way == 1) {
      ASSERT_EQ(WriteThroughSlot("saves/a.cfg", "x"), 0);
    } else {
      SDL_RWops* rw = OpenFileStream("saves/a.cfg", "wb");
      ASSERT_NE(rw, nullptr);
      ASSERT_EQ(SDL_RWclose(rw), 0);
    }
    struct stat st;
    for (const char* folder : {"/.tarn", "/.tarn/fvn"}) {
      ASSERT_EQ(stat((base + folder).c_str(), &st), 0) << folder;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    ASSERT_EQ(stat((base + "/.tarn/fvn/saves").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
  }
  iofakes::prefsDir = prefs.path();
  umask(mask);
}

TEST_F(FileSlotTest, AFullTableFailsLikeAMissingFile) {
  prefs.WriteFile("f", "data");
  std::vector<int> slots;
  for (int i = 0; i < FILE_SLOT_COUNT; ++i) slots.push_back(OpenFileSlot("f", SLOT_WHOLE_FILE, 0, 1));
  // Opening one file repeatedly gives a separate slot each time, and the numbers are handed out
  // from 0 upwards.
  for (int i = 0; i < FILE_SLOT_COUNT; ++i) EXPECT_EQ(slots[i], i);
  EXPECT_EQ(OpenFileSlot("f", SLOT_WHOLE_FILE, 0, 0), -1);
  // A memory open that finds no room ends the program even with the flag at 0, while the file open
  // above it only returns -1.
  EXPECT_EXIT_PRINTING(OpenFileSlot("Undo", SLOT_MEMORY, 100, 0), 1, "^Fatal Error: Could not open file 'Undo'\n$");
  ReleaseFileSlot(4);
  // Slot 4 is the only free one, so the new buffer must land there.
  EXPECT_EQ(OpenFileSlot("Undo", SLOT_MEMORY, 100, 0), 4);
  CloseAllFileSlots();
  for (const FileSlot& s : gFileSlots) EXPECT_EQ(s.allocated, 0);
  EXPECT_EQ(GetFileSlotSize(0), 0);  // the table is no longer set up
}

TEST(WholeFiles, WriteAndReadAtFullPaths) {
  TempDir dir;
  std::string path = dir.Join("out.bin");
  std::string data = RandomBytes(200000, 7);
  ASSERT_EQ(WriteWholeFile(path.c_str(), data.data(), data.size()), 1);
  size_t size = 0;
  // The second argument is the largest size accepted. A file of exactly that size is read; with a
  // limit one byte lower it is refused below, not cut.
  u8* read = ReadWholeFile(path.c_str(), data.size(), &size);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(read), size), data);
  free(read);
  EXPECT_EQ(ReadWholeFile(path.c_str(), data.size() - 1, &size), nullptr);  // too large
  EXPECT_EQ(ReadWholeFile(dir.Join("none").c_str(), 100, &size), nullptr);
  // Writing at a full path doesn't make missing folders, unlike the slot writes into the
  // preferences folder.
  EXPECT_EQ(WriteWholeFile(dir.Join("no/such/folder/x").c_str(), "a", 1), 0);
  // An empty write is valid and replaces the 200000 bytes with an empty file.
  ASSERT_EQ(WriteWholeFile(path.c_str(), "", 0), 1);
  EXPECT_EQ(TempDir::ReadFile(path), "");
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"out.bin"});
}

TEST(WholeFiles, APipeOrDeviceIsWrittenIntoNotReplaced) {
  // A pipe stands for /dev/null and its kind: renaming a temporary file over
  // it would leave a plain file there.
  TempDir dir;
  const std::string path = dir.Join("pipe");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Opening a pipe for writing alone waits for a reader. This descriptor is that reader, and
  // O_NONBLOCK lets the read below return at once if nothing has arrived, instead of hanging the
  // test.
  const int reader = open(path.c_str(), O_RDWR | O_NONBLOCK);  // keeps the pipe open for the write
  ASSERT_GE(reader, 0);
  ASSERT_EQ(WriteWholeFile(path.c_str(), "sound", 5), 1);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The buffer is zeroed, so the five bytes read are followed by the terminator that the string
  // comparison needs.
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 5);
  EXPECT_STREQ(got, "sound");
  close(reader);
  EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"pipe"});  // no temporary file left
}

}  // namespace
