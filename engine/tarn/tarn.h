// The port-support library: configuration store, command line, folders,
// start-up, external tools, crash handler and X window services.
//
// All functions carry the tarn_ prefix and report in English literals on
// stdout and stderr, never through language texts.
#pragma once

// Game information kept for usage, version output and the external tools.
void tarn_setgameinfo(const char* shortName, const char* version, const char* displayName);
// Registers the standard options when the option table is empty.
void tarn_registeroptions();
// Appends an option: argument kind 0 none, 1 required, 2 optional.
void tarn_addoption(const char* longName, char letter, const char* help, int argKind);
// The library's start: privileges, crash handler, folders, profiles, command line.
void tarn_init(int argc, char** argv, const char* extraUsage);

// 1 unless the key's value is missing, "false", "no", "off", "0" or empty.
int tarn_configbool(const char* key);

// Folders: never null; empty while unknown.
const char* tarn_prefsdir();
const char* tarn_installdir();
const char* tarn_cdromdir();
// 1 when the CD folder is not empty.
int tarn_hascdromdir();
void tarn_setcdromdir(const char* path);
// Mount point of a device: 1 found, 0 not mounted, -1 failure.
int tarn_getmountpoint(const char* device, char* buffer, int size);

// The X screen's width and height; 0 when no X11 information is available.
int tarn_getdesktopsize(int* width, int* height);
// Enables the media library's window-manager events and installs the clipboard filter.
void tarn_installclipboardfilter();
// Switches the input grab on or off.
void tarn_togglegrab();
