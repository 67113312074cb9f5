// The port library's start, the game information it keeps, the privilege
// drop, the external tools, the crash handler and the own network address.
//
// main sets the game information, registers the options and calls tarn_init
// once, first of all: it drops privileges for good, installs the crash
// handler, finds the folders, prepares the crash report, reads the profiles
// and parses the command line. The update tool ("-u") and the support tool
// ("-q", or after a crash) replace the process; they are started only from
// the install folder by absolute path, never through a $PATH search.
#pragma once

#include "fvn_types.h"

// Game information for usage, version output and the external tools.
void tarn_setgameinfo(const char* shortName, const char* version, const char* displayName);
const char* tarn_getshortname();
const char* tarn_getversion();
// "<display name> <version>", e.g. "Ferrovane 1.54c".
const char* tarn_getdescription();
// Architecture text of the version output: "x86".
const char* tarn_getarch();

// The library's start: tarn_startup, the standard options, then the command line.
void tarn_init(int argc, char** argv, const char* extraUsage);
// Privileges, crash handler, folders (from argv[0]), crash report, profiles.
void tarn_startup(int argc, char** argv);

// Sets real, effective and saved user and group ids to the real ones and
// checks that root cannot be regained; a failed drop ends the program
// (status 1). Counted with tarn_regainprivileges.
void tarn_dropprivileges();
// Raises the count only: privileges once dropped are never regained.
void tarn_regainprivileges();

// Replaces the process by "<install>/tarn_update" with the product arguments,
// "--" and the program's arguments without "-u"/"--update"/"-update". Never
// returns: "Unable to execute tarn_update - exiting" and status 255 on failure.
[[noreturn]] void tarn_launchupdate(int argc, char** argv);
// Replaces the process by "<install>/tarn_tellus" with the product arguments
// and, for a non-empty trace path, "--stack_trace" and it. Never returns:
// "Unable to execute tarn_tellus - exiting" and status 255 on failure.
[[noreturn]] void tarn_launchtellus(const char* tracePath);

// Catches SIGHUP, SIGQUIT, SIGABRT and SIGSEGV with tarn_crashhandler.
void tarn_installcrashhandler();
// Prepares what the handler writes and runs (trace path, lines, the support
// tool's arguments) once the folders are known; the handler itself only
// writes to descriptors, then starts the tool or ends the process.
void tarn_preparecrashreport();
// Writes "stack-trace.txt" in the preferences folder and the same lines to
// stderr; after SIGABRT and SIGSEGV starts the support tool with the trace,
// otherwise ends the process with the signal number as status.
void tarn_crashhandler(int sig);

// This machine's IPv4 address in network byte order, 0xFFFFFFFF (-1) when
// none: the key "ipaddress", else the host name's first address that is not
// 127.0.0.0/8 or 0.0.0.0, else tarn_scanifconfig.
u32 tarn_ipaddress();
// The IPv4 address of the first interface that is up and not loopback.
u32 tarn_scanifconfig();
