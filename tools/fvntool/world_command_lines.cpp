// The runner's command lines, and its command log.
//
// A command line is "CMD_NAME field=value ...", with the fields of the type's
// payload table (GetGameCommandFields); fields not given are 0, and the
// acting player and company are fields like any other. The command is posted
// through PostGameCommand at the script's current minute, as a player's
// action would be. Names take the text after "=" (no blanks).
//
// Command log (binary, little-endian): one record per command that reached
// the executor, in order: i32 game minute, then the command itself (its own
// size field says how long). --record-commands writes it; --commands replays
// one: each record is posted when the time lines bring the clock to its
// minute. A log is checked whole before the first line runs, and a record of
// an unknown type or the wrong size stops the run naming its position.
//
// A command the executor refuses, from a line or the log, prints
// "CMD_NAME at minute M refused: REASON"; with --strict it ends the run.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"

namespace {

FILE* gRecord = nullptr;
bool gRecordFailed = false;

// The refusals of the commands the runner posts (its command lines and the
// replayed log), as "CMD_NAME at minute M refused: REASON".
bool gPosting = false;
std::vector<std::string> gRefusals;

void NoteRefusal(const u8* command, const char* reason) {
  if (!gPosting) return;
  const i32 type = LoadLeI32(command);
  const char* name = GameCommandSize(type) ? gGameCommandTypes[type].name : "a command";
  gRefusals.push_back(std::string(name) + " at minute " + std::to_string(gGameState.Minute) + " refused: " + reason);
}

// Posts a command as a player's action; prints each refusal, and with
// --strict gives the first as error and false.
bool PostAndReport(const u8* command, FILE* out, std::string* error) {
  gRefusals.clear();
  gPosting = true;
  PostGameCommand(command);
  gPosting = false;
  for (const std::string& refusal : gRefusals) fprintf(out, "%s\n", refusal.c_str());
  if (gRefusals.empty() || !gWorldRunOptions.strict) return true;
  *error = gRefusals.front();
  return false;
}

struct ReplayRecord {
  i32 minute;
  std::vector<u8> command;
};
std::vector<ReplayRecord> gReplay;
size_t gReplayNext = 0;

void RecordCommand(const u8* command) {
  const i32 size = LoadLeI32(command + 4);
  if (!gRecord || !IsWellFormedCommand(command, GameCommandSize(LoadLeI32(command)))) return;
  u8 minute[4];
  StoreLe32(minute, static_cast<u32>(gGameState.Minute));
  if (fwrite(minute, 1, 4, gRecord) != 4 || fwrite(command, 1, static_cast<size_t>(size), gRecord) != static_cast<size_t>(size))
    gRecordFailed = true;
}

// Reads and checks a whole log; false with error naming the record and its byte offset.
bool ReadCommandLog(const std::string& path, std::vector<ReplayRecord>* records, std::string* error) {
  FILE* in = fopen(path.c_str(), "rb");
  if (!in) return *error = "cannot open the command log '" + path + "'", false;
  std::vector<u8> bytes;
  u8 chunk[4096];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, in)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool readError = ferror(in) != 0;
  fclose(in);
  if (readError) return *error = "cannot read the command log '" + path + "'", false;
  ByteReader reader = {bytes.data(), bytes.size()};
  i32 lastMinute = INT32_MIN;
  for (size_t n = 1; reader.left > 0; ++n) {
    const size_t offset = bytes.size() - reader.left;
    auto refuse = [&](const std::string& why) {
      *error = path + ": record " + std::to_string(n) + " at byte " + std::to_string(offset) + ": " + why;
      return false;
    };
    i32 minute, type, size;
    const u8* head;
    if (!reader.I32(&minute) || !reader.Take(8, &head)) return refuse("cut short");
    type = LoadLeI32(head);
    size = LoadLeI32(head + 4);
    if (GameCommandSize(type) == 0) return refuse("unknown command type " + std::to_string(type));
    if (size != GameCommandSize(type))
      return refuse(std::string(gGameCommandTypes[type].name) + " of " + std::to_string(size) + " bytes (not " +
                    std::to_string(GameCommandSize(type)) + ")");
    if (minute < lastMinute) return refuse("minute " + std::to_string(minute) + " before the previous record's");
    const u8* rest;
    if (!reader.Take(static_cast<size_t>(size - 8), &rest)) return refuse("cut short");
    ReplayRecord record;
    record.minute = minute;
    record.command.assign(head, head + 8);
    record.command.insert(record.command.end(), rest, rest + size - 8);
    // The execute-at minute is the poster's; the replay posts at the record's minute.
    StoreLe32(record.command.data() + 8, static_cast<u32>(minute));
    records->push_back(std::move(record));
    lastMinute = minute;
  }
  return true;
}

// Field names of the type for ScriptLine::Expect, null-terminated.
std::vector<const char*> FieldNames(const GameCommandField* fields) {
  std::vector<const char*> names;
  for (const GameCommandField* f = fields; f && f->name; ++f) names.push_back(f->name);
  names.push_back(nullptr);
  return names;
}

bool RunCommandLine(ScriptLine* line, FILE* out) {
  const i32 type = FindGameCommandType(line->words[0].c_str());
  const GameCommandField* fields = GetGameCommandFields(type);
  if (!fields) return line->Fail(line->words[0] + " is not a game command a script may post");
  const std::vector<const char*> names = FieldNames(fields);
  if (!line->Expect(1, 1, names.data())) return false;
  if (!gMapCells || !gGameState.GameExists || !gGameStarted)
    return line->Fail("no game yet (use 'scenario' or 'load' first)");
  std::vector<u8> command(static_cast<size_t>(GameCommandSize(type)));
  InitGameCommand(command.data(), type, static_cast<i32>(command.size()));
  StoreLe32(command.data() + 8, static_cast<u32>(gGameState.Minute));
  for (const GameCommandField* f = fields; f->name; ++f) {
    auto it = line->fields.find(f->name);
    if (it == line->fields.end()) continue;
    const std::string& text = it->second;
    bool ok;
    if (f->kind == FIELD_NAME) {
      ok = StoreGameCommandName(command.data(), *f, text.c_str());
    } else {
      char* end = nullptr;
      errno = 0;
      const double value = strtod(text.c_str(), &end);
      ok = !text.empty() && *end == '\0' && errno == 0 && std::isfinite(value) &&
           StoreGameCommandField(command.data(), *f, value);
    }
    if (!ok) return line->Fail(std::string(f->name) + "=" + text + " does not fit the field");
  }
  if (!IsWellFormedCommand(command.data(), static_cast<i32>(command.size())))
    return line->Fail("not a well-formed command");
  fprintf(out, "%s at minute %d\n", gGameCommandTypes[type].name, gGameState.Minute);
  return PostAndReport(command.data(), out, &line->error);
}

// One registration per command type that has fields.
struct CommandLineRegistrations {
  std::vector<ScriptOperation> operations;
  std::vector<std::string> usages;
  CommandLineRegistrations() {
    operations.reserve(GAME_COMMAND_TYPE_COUNT);
    usages.reserve(GAME_COMMAND_TYPE_COUNT);
    for (i32 type = 1; type <= GAME_COMMAND_TYPE_COUNT; ++type) {
      const GameCommandField* fields = GetGameCommandFields(type);
      if (!fields) continue;
      std::string usage = gGameCommandTypes[type].name;
      for (const GameCommandField* f = fields; f->name; ++f)
        usage += std::string(" ") + f->name + (f->kind == FIELD_NAME ? "=TEXT" : "=N");
      usages.push_back(usage);
      operations.push_back({gGameCommandTypes[type].name, usages.back().c_str(), RunCommandLine, nullptr});
      RegisterScriptOperation(&operations.back());
    }
  }
};
CommandLineRegistrations gCommandLineRegistrations;

}  // namespace

bool BeginCommandLog(std::string* error) {
  gReplay.clear();
  gReplayNext = 0;
  gRefusedCommandObserver = NoteRefusal;
  if (!gWorldRunOptions.replayPath.empty() && !ReadCommandLog(gWorldRunOptions.replayPath, &gReplay, error))
    return false;
  if (gWorldRunOptions.recordPath.empty()) return true;
  gRecord = fopen(gWorldRunOptions.recordPath.c_str(), "wb");
  if (!gRecord) return *error = "cannot write the command log '" + gWorldRunOptions.recordPath + "'", false;
  gRecordFailed = false;
  gExecutedCommandObserver = RecordCommand;
  return true;
}

bool EndCommandLog(std::string* error) {
  gRefusedCommandObserver = nullptr;
  if (!gRecord) return true;
  gExecutedCommandObserver = nullptr;
  const bool ok = fclose(gRecord) == 0 && !gRecordFailed;
  gRecord = nullptr;
  if (!ok) *error = "cannot write the command log '" + gWorldRunOptions.recordPath + "'";
  return ok;
}

i32 NextReplayMinute() { return gReplayNext < gReplay.size() ? gReplay[gReplayNext].minute : -1; }

bool PostDueReplayCommands(FILE* out, std::string* error) {
  while (gReplayNext < gReplay.size() && gReplay[gReplayNext].minute <= gGameState.Minute)
    if (!PostAndReport(gReplay[gReplayNext++].command.data(), out, error)) return false;
  return true;
}
