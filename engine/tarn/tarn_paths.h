// Folders: the preferences folder (~/.tarn/<short name>, written to), the
// install folder (the program's own folder, or $<SHORT NAME>_DATA) and the CD
// folder (the mount point of the drive holding the game disc).
//
// tarn_initpaths finds the install folder and creates the preferences folders
// (mode 0700) once at start; the game sets the CD folder when it finds the
// disc. Reads look in the preferences, install and CD folders in that order;
// writes go to the preferences folder. Folder texts are never null, empty
// while unknown, without a trailing '/', and stay at the same address.
#pragma once

// $HOME when set, else the password entry's home of the real user, else ".";
// a folder name longer than 4095 characters counts as not set.
const char* tarn_gethomedir();
// Finds the install folder from the program path (searching $PATH for a bare
// name) and creates ~/.tarn and ~/.tarn/<short name>, saying so on stdout. A
// folder whose name would be longer than 4095 characters stays unknown (never
// cut): a too long $FVN_DATA leaves the install folder empty, a too long
// preferences folder leaves it empty and creates nothing.
void tarn_initpaths(const char* programPath);

// The folder texts (see above): never null, empty while unknown.
const char* tarn_prefsdir();
const char* tarn_installdir();
const char* tarn_cdromdir();
// 1 when the CD folder is known.
int tarn_hascdromdir();
// Sets the CD folder (null or "" forgets it).
void tarn_setcdromdir(const char* path);

// "<install>/<name>", or "<cd>/<name>" when that is not readable and a CD
// folder is known; cut to size. Returns buffer.
char* tarn_finddatafile(const char* name, char* buffer, int size);
// "<prefs>/<name>" and "<cd>/<name>", cut to size. Return buffer.
char* tarn_prefspath(const char* name, char* buffer, int size);
char* tarn_cdrompath(const char* name, char* buffer, int size);

// Free space of the path's file system in kilobytes, at most the largest i32;
// 0 when it cannot be examined.
int tarn_freespace(const char* path);

// Mount point of a CD device from the mount table: 1 found, 0 not mounted,
// -1 failure (null device, device not resolvable, no mount table, mount point
// longer than the buffer). A device that is a folder is its own mount point.
int tarn_getmountpoint(const char* device, char* buffer, int size);
// The same, reading the given mount table.
int tarn_getmountpointin(const char* device, char* buffer, int size, const char* mountTable);
