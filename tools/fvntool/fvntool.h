// fvntool: the project's data tool. One subcommand per format family; each
// runs the game's own loaders and writers.
//
// A subcommand registers itself from its own source file:
//   static int RunPack(int argc, char** argv);  // argv[0] is the subcommand
//   FVNTOOL_COMMAND(pack, "pack build OUT.pk2 FILE... | pack list PK2 | ...", RunPack);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fvn_types.h"

struct ToolCommand {
  const char* name;
  const char* usage;
  int (*run)(int argc, char** argv);
  ToolCommand* next;
};

// Adds the command to the tool's list; used through FVNTOOL_COMMAND.
void RegisterToolCommand(ToolCommand* command);
// The registered commands, sorted by name (null when none).
ToolCommand* GetToolCommands();

struct ToolCommandRegistrar {
  explicit ToolCommandRegistrar(ToolCommand* command) { RegisterToolCommand(command); }
};

#define FVNTOOL_COMMAND(name, usage, fn)                                  \
  static ToolCommand gToolCommand_##name = {#name, usage, fn, nullptr};   \
  static ToolCommandRegistrar gToolRegistrar_##name(&gToolCommand_##name)

// A decimal number in [min, max] (strtol's form: blanks and a sign before the
// digits, nothing after them); false, with out untouched, for anything else.
bool ParseToolNumber(const std::string& text, long min, long max, long* out);

// Two such numbers joined by the separator ("640x480", "12,34"); false, with
// the outputs untouched or half set, for anything else.
bool ParsePair(const char* text, char separator, long min, long max, long* a, long* b);

// Prints "fvntool: <message>" on stderr and returns 1, for `return ToolError(...)`.
int ToolError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The bytes of FILE (argc 1), or of the item NAME of PACK.pk2 (argc 2); false
// with a reason. A file over maxSize bytes is refused.
bool ReadToolItemBytes(int argc, char** argv, size_t maxSize, std::vector<u8>* bytes, std::string* error);

// Paints a picture word of a bank source that names no file and no fill
// ("art:..."): its size and colour indices; false with a reason.
using ImbPainter = std::function<bool(const std::string& picture, int* width, int* height, std::vector<u8>* values,
                                      std::string* error)>;
// An image bank from an "imb" source file (fvntool imb build); false with a
// reason. Without a painter an "art:" picture is refused.
bool BuildImageBankFromSource(const std::string& path, std::vector<u8>* bytes, std::string* error,
                              const ImbPainter& painter = nullptr);

// fvntool render --overview WxH [--pack PK2] SCRIPT OUT.pcx, with argv the
// words after "--overview": the world the runner script makes (or loads),
// drawn as its overview of W x H pixels (117x117: the saved-game preview's
// picture) and written as a 24-bit PCX. 0, or 1 with a message.
int RenderOverview(int argc, char** argv);
// fvntool render --catalogue OUT.pcx ...: a sheet of the car or building pictures (render_catalogue.cpp).
int RenderCatalogue(int argc, char** argv);
// Loads the data set's language texts ("default2.lng" in the folder) in place
// of any loaded ones; none loaded when it cannot be read.
void LoadDataSetTexts(const char* data);
// The data set FVN_DATA names, its pack opened; null (the error printed) without one.
const char* OpenRenderDataSet();
