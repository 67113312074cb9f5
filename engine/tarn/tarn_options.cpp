/*
 * Collects command-line options in one table and turns what getopt finds into configuration keys.
 * Options have to be registered before tarn_parseoptions, which builds getopt's short string and
 * long table from the same entries and maps each returned code back to its entry. Help, version
 * and the two tools end or replace the process inside the loop; other recognised options go to
 * tarn_insertconfig. The table and its count are shared by all functions here.
 */
#include "engine/tarn/tarn_options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_startup.h"

namespace {

struct TarnOption {
  char* name;
  int letter;
  const char* help;
  int kind;
};

TarnOption gOptions[TARN_MAX_OPTIONS + 1];
int gOptionCount = 0;
char** gRemainingArgs = nullptr;

// getopt's code for option i: its letter, or a number above every character.
int OptionCode(int i) { return gOptions[i].letter ? gOptions[i].letter : 256 + i; }

// Returns -1 for an unknown code. When two options share a letter, the one registered first is
// found.
int FindByCode(int code) {
  for (int i = 0; i < gOptionCount; ++i) {
    if (OptionCode(i) == code) return i;
  }
  return -1;
}

}  // namespace

void tarn_registeroptions() {
  if (gOptionCount) return;
  tarn_addoption("help", 'h', "Display this help message", TARN_ARG_NONE);
  tarn_addoption("version", 'v', "Display the game version", TARN_ARG_NONE);
  tarn_addoption("fullscreen", 'f', "Run the game fullscreen", TARN_ARG_NONE);
  tarn_addoption("windowed", 'w', "Run the game in a window", TARN_ARG_NONE);
  tarn_addoption("nosound", 's', "Do not access the soundcard", TARN_ARG_NONE);
  tarn_addoption("nocdrom", 'c', "Do not access the CD-ROM", TARN_ARG_NONE);
  tarn_addoption("update", 'u', "Run the Tarn auto-update tool", TARN_ARG_NONE);
  tarn_addoption("tellus", 'q', "Run the Tarn Tellus support tool", TARN_ARG_NONE);
}

void tarn_addoption(const char* longName, char letter, const char* help, int argKind) {
  if (gOptionCount >= TARN_MAX_OPTIONS) return;
  TarnOption& o = gOptions[gOptionCount++];
  o.name = strdup(longName ? longName : "");
  // Stored as 0 to 255, which isalpha accepts and which stays below the 256 + i codes of options
  // without a letter.
  o.letter = static_cast<unsigned char>(letter);
  o.help = help;
  o.kind = argKind;
}

void tarn_clearoptions() {
  for (int i = 0; i < gOptionCount; ++i) free(gOptions[i].name);
  memset(gOptions, 0, sizeof gOptions);
  gOptionCount = 0;
}

void tarn_usage(const char* programPath, const char* extraUsage) {
  const char* slash = programPath ? strrchr(programPath, '/') : nullptr;
  printf("\nUsage: %s [options]\n", slash ? slash + 1 : (programPath ? programPath : ""));
  int width = 0;
  for (int i = 0; i < gOptionCount; ++i) width = std::max(width, static_cast<int>(strlen(gOptions[i].name)));
  // With "fullscreen" (10 characters) as the longest name, width is 14, so "help" is followed by
  // 11 blanks and "fullscreen" by 5, and the help texts line up.
  width += 4;
  for (int i = 0; i < gOptionCount; ++i) {
    const TarnOption& o = gOptions[i];
    fputs("     [", stdout);
    if (isalpha(o.letter)) {
      printf("-%c", o.letter);
      if (*o.name) fputs(" | ", stdout);
    } else {
      fputs("     ", stdout);
    }
    printf("--%s]", o.name);
    if (o.help) printf("%*s%s", width - static_cast<int>(strlen(o.name)) + 1, "", o.help);
    fputc('\n', stdout);
  }
  if (extraUsage) fputs(extraUsage, stdout);
  fputc('\n', stdout);
}

void tarn_parseoptions(int argc, char** argv, const char* extraUsage) {
  // The update tool gets the arguments as given, before the parser reorders them.
  std::vector<char*> original(argv, argv + argc);

  // The leading colon makes getopt return ':' instead of '?' for a missing argument, so the loop
  // can tell it from an unknown option.
  std::string shortOptions = ":";
  std::vector<option> longOptions;
  for (int i = 0; i < gOptionCount; ++i) {
    const TarnOption& o = gOptions[i];
    if (o.letter) {
      shortOptions += static_cast<char>(o.letter);
      if (o.kind != TARN_ARG_NONE) shortOptions += ':';
    }
    // With a null flag getopt returns the last field, so short and long spellings yield the same
    // code. An optional argument is declared as required: it takes the next word, and comes back
    // as missing only at the end of the command line.
    longOptions.push_back({o.name, o.kind == TARN_ARG_NONE ? no_argument : required_argument, nullptr, OptionCode(i)});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;
  optind = 0;  // a full restart of the parser
  for (;;) {
    int code = getopt_long_only(argc, argv, shortOptions.c_str(), longOptions.data(), nullptr);
    if (code == -1) break;
    if (code == ':') {
      int i = FindByCode(optopt);
      if (i < 0) continue;
      if (gOptions[i].kind == TARN_ARG_OPTIONAL) {
        tarn_insertconfig(gOptions[i].name, nullptr);
      } else {
        fprintf(stderr, "ERROR: Missing argument for option -%c\n", gOptions[i].letter);
      }
      continue;
    }
    int i = FindByCode(code);
    if (code == '?' || i < 0) {
      tarn_usage(argv[0], extraUsage);
      exit(1);
    }
    switch (code) {
      case 'h':
        tarn_usage(argv[0], extraUsage);
        exit(0);
      case 'v':
        printf("%s\n", tarn_getdescription());
        printf("Built with glibc-%d.%d on %s\n", 2, 1, tarn_getarch());
        exit(0);
      case 'u':
        // Neither launch function returns, so control cannot run on into the next case.
        tarn_launchupdate(argc, original.data());
      case 'q':
        tarn_launchtellus(nullptr);
      default:
        tarn_insertconfig(gOptions[i].name, gOptions[i].kind == TARN_ARG_NONE ? "1" : optarg);
        break;
    }
  }
  // Unless POSIXLY_CORRECT is set, getopt has moved the other words behind the options. The
  // pointer leads into argv, which must outlive its use.
  gRemainingArgs = argv + optind;
}

char** tarn_remainingargs() { return gRemainingArgs; }
