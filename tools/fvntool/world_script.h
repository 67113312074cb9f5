// The headless runner's script language: one operation a line on the
// in-memory world, each carried out by the game's own code.
//
// A line is words and name=value fields separated by blanks; "#" starts a
// comment that runs to the end of the line. The first word names the
// operation. A line the runner does not understand is named (file and line
// number) and ends the run with status 1. Later operations register
// themselves beside the world's with WORLD_SCRIPT_LINE.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"

struct ScriptLine {
  std::string source;                         // script name, for messages
  int number = 0;                             // 1-based line number
  std::vector<std::string> words;             // words in order, the operation first
  std::map<std::string, std::string> fields;  // name=value fields
  std::string error;                          // set by a failing accessor or handler

  // Word i as a number in [min, max]; false (and error set) when absent or malformed.
  bool Number(size_t i, long min, long max, long* out);
  // Field `name` as a number in [min, max], `fallback` when absent; false on a malformed value.
  bool FieldNumber(const char* name, long min, long max, long fallback, long* out);
  // Refuses a line with more words than `count` or fields not in `allowed` (null-terminated).
  bool Expect(size_t minWords, size_t maxWords, const char* const* allowedFields);
  bool Fail(const std::string& message);
};

// Splits a line into words and fields; false (error set) on a malformed field.
bool ParseScriptLine(const std::string& text, ScriptLine* line);
// A word of any text (blanks, "#", quotes, line breaks) as a line writes it: in
// double quotes with the escapes ParseScriptLine reads, which gives it back.
std::string QuotedScriptWord(const std::string& text);

struct ScriptOperation {
  const char* name;
  const char* usage;
  // Carries the line out; false with line->error set when it cannot.
  bool (*run)(ScriptLine* line, FILE* out);
  ScriptOperation* next;
};

void RegisterScriptOperation(ScriptOperation* operation);

struct ScriptOperationRegistrar {
  explicit ScriptOperationRegistrar(ScriptOperation* operation) { RegisterScriptOperation(operation); }
};

#define WORLD_SCRIPT_LINE(name, usage, fn) WORLD_SCRIPT_LINE_NAMED(name, #name, usage, fn)
// The same for a line whose name is no identifier ("clear-preview"); id names its registration.
#define WORLD_SCRIPT_LINE_NAMED(id, name, usage, fn)                         \
  static ScriptOperation gScriptOperation_##id = {name, usage, fn, nullptr}; \
  static ScriptOperationRegistrar gScriptRegistrar_##id(&gScriptOperation_##id)

// Options of `fvntool world run`: --seed N seeds the game generator and the C
// generator before the first line; --trace FILE records every day end and
// month end of the time lines; --step MINUTES is the piece the time lines hand
// the clock at a time (a frame's worth of minutes); --record-commands FILE
// writes every command the executor runs to a command log; --commands LOG
// replays one, each command at its minute; --strict ends the run (status 1)
// at the first command of the script or the log that the executor refuses;
// --timeout SECONDS bounds every wait of the session lines.
struct WorldRunOptions {
  bool strict = false;
  bool seedGiven = false;
  u32 seed = 0;
  std::string tracePath;
  i32 stepMinutes = 60;
  std::string recordPath;
  std::string replayPath;
  i32 timeoutSeconds = 60;
};
extern WorldRunOptions gWorldRunOptions;
// Before the first line and after the last (the time lines' trace); false with
// error set when the trace cannot be opened or written.
bool BeginWorldRun(std::string* error);
bool EndWorldRun(std::string* error);
// The command log of the run (world_command_lines.cpp): opened and checked
// before the first line, closed after the last; false with error set.
bool BeginCommandLog(std::string* error);
bool EndCommandLog(std::string* error);
// The minute of the next command of the replayed log, -1 when none is left;
// the time lines stop the clock there and post the due commands, which print
// their refusals to out (false with error at the first one under --strict).
i32 NextReplayMinute();
bool PostDueReplayCommands(FILE* out, std::string* error);
// `fvntool world compare`: prints "identical (N day ends)" and returns 0, or
// names the first day end and field that differ and returns 1.
int CompareWorldTraces(const char* pathA, const char* pathB);

// Called before each line is read, while set: a machine of a session keeps
// its network going while its next line has not come (a script on a pipe).
extern void (*gScriptBeforeLine)(FILE* in);

// Called at every month end, before the month's passes and after the trace's
// month line, while set (the line that sets it prints there); cleared after the run.
extern void (*gScriptMonthReport)();

// The synch snapshot of the world now as 60 hex digits, as a trace's day line
// shows it (snap=).
std::string SynchSnapshotHex();
// Runs a script read from `in`, named `source` in messages, writing what the
// lines print to `out`. 0 when every line ran, 1 at the first bad line.
int RunWorldScript(FILE* in, const char* source, FILE* out);
// Where the running script prints (stdout outside a run): what the game
// reports while the clock runs (an event's message) is printed there.
extern FILE* gScriptOut;

// The tables a headless world needs, derived once; the idle pump stays off.
void PrepareHeadlessWorld();
// The folders the game reads its files from and writes received ones to
// (the preferences folder under HOME, the install folder FVN_DATA), set up once.
void FindGameFolders();
// The data packs of the install folder, opened once where the run plays a
// local player (its company's logo is loaded from them, as in the game);
// nothing when the folder holds none.
void OpenGameDataPacks();
// The pictures' flat colours from the FLATC16.DAT item of a data pack, at
// 5-5-5 (one pack a run); false with a reason.
bool LoadMapColours(const std::string& pack, std::string* error);
// The overview's colours (flat colours, their variants and the track's) at
// 5-5-5 from a data pack, as a saved game's preview needs them.
bool LoadOverviewColours(const std::string& pack, std::string* error);
// The data pack a line names with pack=PK2, else FVN_DATA's when it is there; empty for none.
std::string DataPackOf(ScriptLine* line);
// "fvntool world info FILE": the sections, pools and both checksums of a
// saved game or scenario; 0, or 1 for a file that cannot be read or is refused.
int PrintSavedGameInfo(const char* path);
// The game's main map view: what a saved view record describes.
enum : i32 { MAIN_VIEW_WIDTH = 1024, MAIN_VIEW_HEIGHT = 508 };
// The origin of a view of that zoom, rotation and size that puts the ground
// of cell (x, y) (its corner height) in the view's middle; the cell must lie on the map.
void CentredViewOrigin(i32 zoom, i32 rotation, i32 width, i32 height, i32 x, i32 y, i32* originX, i32* originY);
// "header NAME=VALUE" lines, one per field of the scenario header that the
// runner's header line sets, in the same names (tables as comma lists).
struct ScenarioSettings;
void PrintHeaderFields(const ScenarioSettings& header, FILE* out);
// The current world saved (as a scenario: PrepareScenarioSave first) under
// name, its stream in bytes; false with a reason. A title given replaces the
// name as the title the file lists show.
bool SaveWorldBytes(const std::string& name, bool scenario, bool campaign, std::string* bytes, std::string* error,
                    const std::string& title = "");
