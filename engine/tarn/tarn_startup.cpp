/*
 * Stores the game's names and runs the start in a fixed order. Privileges go first, so that
 * folders, reports and profiles are handled as the real user. The game information must already be
 * set by then, because the folders and the crash report are built from it.
 */
#include "engine/tarn/tarn_startup.h"

#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_options.h"
#include "engine/tarn/tarn_paths.h"

namespace {

enum { NAME_SIZE = 101 };

char gShortName[NAME_SIZE];
char gVersion[NAME_SIZE];
char gDescription[2 * NAME_SIZE + 1];
const char kArch[] = "x86";

int gPrivilegeCount = 0;

[[noreturn]] void PrivilegeDropFailed() {
  fputs("Unable to drop privileges - exiting\n", stderr);
  exit(1);
}

// Real, effective and saved ids all become the real ones; checked afterwards.
void DropForGood() {
  uid_t uid = getuid();
  gid_t gid = getgid();
  // Only root can clear the supplementary groups, so this comes before the user id changes and is
  // tried only when root acts for another user.
  if (geteuid() == 0 && uid != 0 && setgroups(0, nullptr) != 0) PrivilegeDropFailed();
  // Groups go first: once root is given up, the group ids could no longer be changed freely.
  if (setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0) PrivilegeDropFailed();
  uid_t ru, eu, su;
  gid_t rg, eg, sg;
  if (getresuid(&ru, &eu, &su) != 0 || getresgid(&rg, &eg, &sg) != 0) PrivilegeDropFailed();
  if (ru != uid || eu != uid || su != uid || rg != gid || eg != gid || sg != gid) PrivilegeDropFailed();
  // Tries to become root again; success means that the drop did not hold. A real root user has
  // nothing to test.
  if (uid != 0 && (setuid(0) == 0 || seteuid(0) == 0)) PrivilegeDropFailed();
}

}  // namespace

void tarn_setgameinfo(const char* shortName, const char* version, const char* displayName) {
  snprintf(gShortName, sizeof gShortName, "%s", shortName ? shortName : "");
  snprintf(gVersion, sizeof gVersion, "%s", version ? version : "");
  snprintf(gDescription, sizeof gDescription, "%s %s", displayName ? displayName : "", gVersion);
}

const char* tarn_getshortname() { return gShortName; }
const char* tarn_getversion() { return gVersion; }
const char* tarn_getdescription() { return gDescription; }
const char* tarn_getarch() { return kArch; }

void tarn_init(int argc, char** argv, const char* extraUsage) {
  tarn_startup(argc, argv);
  tarn_registeroptions();
  tarn_parseoptions(argc, argv, extraUsage);
}

void tarn_startup(int argc, char** argv) {
  tarn_dropprivileges();
  tarn_installcrashhandler();
  tarn_initpaths(argc > 0 && argv ? argv[0] : "");
  // Repeats the preparation made by tarn_installcrashhandler, now that the folders are known.
  tarn_preparecrashreport();
  tarn_loadprofile();
}

void tarn_dropprivileges() {
  if (gPrivilegeCount > 0) --gPrivilegeCount;
  // After two tarn_regainprivileges calls, the first call here only lowers the count to 1 and the
  // second one drops.
  if (gPrivilegeCount == 0) DropForGood();
}

void tarn_regainprivileges() { ++gPrivilegeCount; }
