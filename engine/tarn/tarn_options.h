// Command-line options: a table of long names with short letters, parsed with
// long options written with one or two dashes; every option becomes the
// configuration key of its long name ("1", or its argument).
//
// main registers the standard set and the game's own options before tarn_init
// parses; the command line is read after the profiles, so it overrides them.
// "-h" prints the usage and "-v" the version (status 0); "-u" and "-q" start
// the update and support tools; an unknown option prints the usage and ends
// the program with status 1.
#pragma once

enum { TARN_MAX_OPTIONS = 255 };
enum { TARN_ARG_NONE = 0, TARN_ARG_REQUIRED = 1, TARN_ARG_OPTIONAL = 2 };

// Registers help, version, fullscreen, windowed, nosound, nocdrom, update and
// tellus when the table is empty; does nothing otherwise.
void tarn_registeroptions();
// Appends an option (the name is copied, the help text must stay valid);
// ignored once TARN_MAX_OPTIONS are registered.
void tarn_addoption(const char* longName, char letter, const char* help, int argKind);
// Empties the option table.
void tarn_clearoptions();
// Parses the command line into configuration keys (see above).
void tarn_parseoptions(int argc, char** argv, const char* extraUsage);
// Prints the usage text on stdout: the program's name, every option, the extra text.
void tarn_usage(const char* programPath, const char* extraUsage);
// The arguments after the options (null-terminated); null before parsing.
char** tarn_remainingargs();
