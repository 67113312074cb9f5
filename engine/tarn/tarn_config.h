// The configuration store: every run-time setting that comes from outside the
// game's preferences file, as named text values.
//
// At start the userprofile.txt files fill it (~/.tarn, then the install
// folder, then ~/.tarn/fvn: later ones win), then the command line overrides
// them (each option sets the key of its long name). The game asks it for
// "nocdrom", "windowed", "compress", "nosound" and "ipaddress". Keys compare
// ignoring case; "fullscreen" and "windowed" exclude each other.
#pragma once

// Sets the key's value (a copy; null clears it) or appends a new key;
// setting "fullscreen" removes "windowed" and the other way round.
void tarn_insertconfig(const char* key, const char* value);
// Removes the key.
void tarn_removeconfig(const char* key);
// The key's value (null when it has none), else the default text (null until
// the profiles are loaded, then the empty text). Valid until the key changes.
const char* tarn_configvalue(const char* key);
// 1 unless the value is null or, ignoring case and surrounding blanks,
// "false", "no", "off", "0" or empty.
int tarn_configbool(const char* key);
// The value as a decimal number (0 when null or not a number; clamped to int).
int tarn_configint(const char* key);
// The value as a floating-point number (0 when null).
double tarn_configfloat(const char* key);
// 1 and the value when the key exists, else 0 and null.
int tarn_getconfig(const char* key, const char** value);
// Replaces the text returned for missing keys by a copy (null clears it).
void tarn_setconfigdefault(const char* text);
// Empties the store and clears the default text.
void tarn_clearconfig();

// Takes every key of the first section of an INI file (read leniently) into
// the store; keys of later sections are ignored. 0 when it cannot be read.
int tarn_readprofilefile(const char* path);
// Sets the default to the empty text, then reads userprofile.txt from
// ~/.tarn, the install folder and the preferences folder, in that order.
void tarn_loadprofile();
// Writes the whole store as a profile (null: userprofile.txt in the
// preferences folder). 1 on success.
int tarn_saveprofile(const char* path);
