// Folders: install folder, preferences folders, joiners, free space, mount points.
#include <gtest/gtest.h>
#include <sched.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/tarn/tarn.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Checks how the game finds its folders, joins file names to them, measures free space and looks
// up a drive's mount point. Tests that change the environment run in a child process and print
// results to standard error, which the parent compares; standard output is left for the messages
// of the code under test. Temporary folders supply programs, data files and mount tables. Expected
// install and drive folders are resolved first, as the code reports them without symbolic links.
std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? real : "";
}

// The execute bit matters, as the search along PATH looks for an executable.
void MakeProgram(const TempDir& dir, const std::string& relative) {
  std::string path = dir.WriteFile(relative, "#!/bin/sh\n");
  chmod(path.c_str(), 0755);
}

// Each case runs in a child: it changes the environment and the folders.
struct PathsFixture : ::testing::Test {
  TempDir home;

  // Both steps run in the same child, before and then after, so the second sees the folders set up
  // by the first.
  ChildResult InitPaths(std::function<void()> before, std::function<void()> after) {
    return RunInChild([&] {
      setenv("HOME", home.path().c_str(), 1);
      // Keeps a value from the caller's environment out of the search; a test that wants one sets
      // it in before.
      unsetenv("FVN_DATA");
      tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
      before();
      after();
    });
  }
};

TEST_F(PathsFixture, InstallFolderFromTheProgramPath) {
  TempDir a, b;
  MakeProgram(b, "fvn");
  MakeProgram(b, "games/fvn");
  MakeProgram(home, "bin/fvn");
  std::string bReal = RealPath(b.path());
  // An empty data field leaves FVN_DATA unset, whereas path is always put into PATH, even when
  // empty.
  struct Case {
    std::string program, path, data, expected;
  } cases[] = {
      {"./fvn", "", "", bReal},                                    // started from the install folder
      {b.Join("games/fvn"), "", "", bReal + "/games"},             // a full path
      {"fvn", a.path() + ":" + b.path(), "", bReal},               // the first executable along PATH
      {"fvn", "~/bin", "", RealPath(home.path()) + "/bin"},        // "~" is the home folder
      {"fvn", a.path(), "", ""},                                   // none found: the last candidate fails
      {"fvn", b.path(), "/opt/data", "/opt/data"},                 // FVN_DATA wins
      {"missing", "", "", ""},
  };
  for (const Case& c : cases) {
    ChildResult r = InitPaths(
        [&] {
          // Gives "./fvn" its meaning, as it is resolved against the current folder.
          if (chdir(b.path().c_str()) != 0) _exit(3);
          setenv("PATH", c.path.c_str(), 1);
          if (!c.data.empty()) setenv("FVN_DATA", c.data.c_str(), 1);
          tarn_initpaths(c.program.c_str());
        },
        [&] { fprintf(stderr, "%s", tarn_installdir()); });
    EXPECT_EQ(r.err, c.expected) << c.program << " PATH=" << c.path;
  }
}

TEST_F(PathsFixture, BareNameWithoutPath) {
  // PATH is removed here, not just empty as in the table above. The brackets make an empty result
  // visible.
  ChildResult r = InitPaths([] { unsetenv("PATH"); tarn_initpaths("fvn"); },
                            [] { fprintf(stderr, "[%s]", tarn_installdir()); });
  EXPECT_EQ(r.err, "[]");
}

TEST_F(PathsFixture, FirstStartCreatesThePreferencesFolders) {
  // The second call finds the folders in place, so each message appears once.
  ChildResult r = InitPaths([] { tarn_initpaths("fvn"); }, [] { tarn_initpaths("fvn"); });
  EXPECT_EQ(r.out, "Creating Tarn preferences directory: " + home.path() + "/.tarn/\n" +
                       "Creating fvn preferences directory: " + home.path() + "/.tarn/fvn\n");
  for (const char* folder : {".tarn", ".tarn/fvn"}) {
    struct stat st;
    ASSERT_EQ(stat(home.Join(folder).c_str(), &st), 0) << folder;
    // The wider mask also covers the set-id and sticky bits; the folders belong to their owner
    // alone.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
  }
  // A new process with the same home prints nothing, so the folders themselves are what is
  // checked.
  ChildResult again = InitPaths([] { tarn_initpaths("fvn"); }, [] { fprintf(stderr, "%s", tarn_prefsdir()); });
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, home.path() + "/.tarn/fvn");
}

TEST_F(PathsFixture, HomeFolder) {
  ChildResult r = RunInChild([] {
    unsetenv("HOME");
    fprintf(stderr, "%s", tarn_gethomedir());
  });
  // Without HOME the password entry of the user decides, and the current folder stands in when
  // there is none.
  struct passwd* pw = getpwuid(getuid());
  EXPECT_EQ(r.err, pw ? pw->pw_dir : ".");
}

// A folder name longer than the 4095 characters of a folder text is never cut
// (a cut name is another folder): it counts as unknown.
TEST_F(PathsFixture, FolderNamesTooLongForTheirTextsAreNotCut) {
  // The name comes to 4090 characters whatever the length of home; "/.tarn/" adds 7 and makes
  // 4097, over the limit of 4095.
  std::string deep = home.path() + "/" + std::string(4089 - home.path().size(), 'd');  // fits; + "/.tarn/" does not
  std::string tooLong = "/" + std::string(4200, 'x');
  ChildResult r = RunInChild([&] {
    tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
    setenv("HOME", tooLong.c_str(), 1);
    struct passwd* pw = getpwuid(getuid());
    // A HOME that is too long is treated like an unset one, so the password entry is used.
    fprintf(stderr, "%d|", strcmp(tarn_gethomedir(), pw && pw->pw_dir ? pw->pw_dir : ".") == 0);
    setenv("HOME", deep.c_str(), 1);
    setenv("FVN_DATA", tooLong.c_str(), 1);
    tarn_initpaths("fvn");
    // Both folders are unknown and therefore empty: one outgrows the limit when extended, the
    // other is too long from the start.
    fprintf(stderr, "%zu %zu", strlen(tarn_prefsdir()), strlen(tarn_installdir()));
  });
  EXPECT_EQ(r.err, "1|0 0");
  EXPECT_EQ(r.out.size(), 0u) << "no folder is created";
}

TEST_F(PathsFixture, Joiners) {
  TempDir install, cd;
  install.WriteFile("here.dat", "x");
  cd.WriteFile("there.dat", "y");
  ChildResult r = InitPaths(
      [&] {
        setenv("FVN_DATA", install.path().c_str(), 1);
        tarn_initpaths("fvn");
      },
      [&] {
        char buffer[4096];
        // A file found nowhere still gets the path in the install folder.
        fprintf(stderr, "%s|", tarn_finddatafile("there.dat", buffer, sizeof buffer));  // no CD yet
        tarn_setcdromdir(cd.path().c_str());
        fprintf(stderr, "%d|", tarn_hascdromdir());
        // Found in the install folder, so the CD is not used; the next file exists on the CD
        // alone.
        fprintf(stderr, "%s|", tarn_finddatafile("here.dat", buffer, sizeof buffer));
        fprintf(stderr, "%s|", tarn_finddatafile("there.dat", buffer, sizeof buffer));
        fprintf(stderr, "%s|", tarn_prefspath("p.cfg", buffer, sizeof buffer));
        fprintf(stderr, "%s|", tarn_cdrompath("anim", buffer, sizeof buffer));
        // Five bytes hold four characters and the terminator, so a joined path is cut to fit its
        // buffer, unlike the folder names above.
        fprintf(stderr, "%s|", tarn_prefspath("p.cfg", buffer, 5));
        // An empty name takes the CD folder away again.
        tarn_setcdromdir("");
        fprintf(stderr, "%d", tarn_hascdromdir());
      });
  EXPECT_EQ(r.err, install.Join("there.dat") + "|1|" + install.Join("here.dat") + "|" + cd.Join("there.dat") + "|" +
                       home.Join(".tarn/fvn/p.cfg") + "|" + cd.Join("anim") + "|" + home.path().substr(0, 4) + "|0");
}

TEST(TarnFreeSpace, KilobytesOfTheFileSystem) {
  int kb = tarn_freespace("/");
  EXPECT_GT(kb, 0);
  // Failure gives 0, the same as a full file system.
  EXPECT_EQ(tarn_freespace("/no/such/folder"), 0);
  EXPECT_EQ(tarn_freespace(nullptr), 0);
}

// A file system larger than 2 TB must not wrap around.
TEST(TarnFreeSpace, CappedAtTheLargestInt) {
  TempDir mountPoint;
  ChildResult r = RunInChild([&] {
    // The child gets its own mount namespace, made private so that the mount does not spread to
    // the rest of the system. The tmpfs size is a limit and takes no memory: 3 TB are 3221225472
    // KB, above the largest int of 2147483647.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("fvn-test", mountPoint.path().c_str(), "tmpfs", 0, "size=3T") != 0) {
      // Mounting needs privileges; this status tells the parent to skip the test instead of
      // failing it.
      _exit(77);
    }
    fprintf(stderr, "%d", tarn_freespace(mountPoint.path().c_str()));
    umount(mountPoint.path().c_str());
  });
  ASSERT_TRUE(WIFEXITED(r.status));
  if (WEXITSTATUS(r.status) == 77) GTEST_SKIP() << "cannot mount a file system here";
  EXPECT_EQ(r.err, std::to_string(INT_MAX));
}

struct MountFixture : ::testing::Test {
  TempDir dir;
  std::string table;
  char buffer[256];

  // The size can be given smaller than the real buffer to test a result that does not fit.
  int Find(const char* device, int size = sizeof(MountFixture::buffer)) {
    return tarn_getmountpointin(device, buffer, size, table.c_str());
  }
};

TEST_F(MountFixture, FoundInTheMountTable) {
  // In a mount table "\040" is the octal form of a space and must be decoded. The supermount line
  // names its drive in the dev= option instead of the first column.
  table = dir.WriteFile("mtab",
                        "proc /proc proc rw 0 0\n"
                        "/dev/zero /mnt/zero\\040disc iso9660 ro 0 0\n"
                        "none /mnt/super supermount ro,dev=/dev/null,fs=auto 0 0\n");
  EXPECT_EQ(Find("/dev/zero"), 1);
  EXPECT_STREQ(buffer, "/mnt/zero disc");
  EXPECT_EQ(Find("/dev/null"), 1);
  EXPECT_STREQ(buffer, "/mnt/super");
  // The device exists but is not listed, which gives 0; errors give -1. Both leave an empty text.
  EXPECT_EQ(Find("/dev/full"), 0);
  EXPECT_STREQ(buffer, "");
  // "/mnt/zero disc" needs 15 bytes with its terminator.
  EXPECT_EQ(Find("/dev/zero", 8), -1);  // the mount point does not fit
  EXPECT_STREQ(buffer, "");
}

TEST_F(MountFixture, Failures) {
  table = dir.WriteFile("mtab", "/dev/zero /mnt/zero iso9660 ro 0 0\n");
  EXPECT_EQ(Find(nullptr), -1);
  ::testing::internal::CaptureStderr();
  // The device name is resolved before it is compared, so a missing device is an error and not
  // just unmounted.
  EXPECT_EQ(Find("/dev/no-such-drive"), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "realpath() on your CD-ROM failed: No such file or directory\n");
  table = dir.Join("no-mtab");
  // An unreadable table is an error too, as nothing can be said about the drive.
  EXPECT_EQ(Find("/dev/zero"), -1);
}

TEST_F(MountFixture, AFolderDriveIsItsOwnMountPoint) {
  // With an empty table the answer has to come from the folder itself.
  table = dir.WriteFile("mtab", "");
  dir.WriteFile("disc/anim/cve06.mjpg", "x");
  std::string link = dir.Join("disc-link");
  ASSERT_EQ(symlink(dir.Join("disc").c_str(), link.c_str()), 0);
  // A link is followed, so the result is the real folder and not the link's name.
  EXPECT_EQ(Find(link.c_str()), 1);
  EXPECT_EQ(buffer, RealPath(dir.Join("disc")));
}

}  // namespace
