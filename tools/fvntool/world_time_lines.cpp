// The runner's time lines: set the date and the seed, let the game clock run,
// and trace every day end and month end so that two runs can be compared.
//
// Trace lines (text, one a line):
//   day MINUTE DATE seed=SEED draws=N snap=HEX60 state=CHECKSUM
//   month MINUTE KIND=CHECKSUM ...      (every saved world pool)
//   end MINUTE seed=SEED
// A day line is written when the day end is over (the clock at 00:00); draws
// counts the RandomRange draws of the clock since the previous day end, so a
// run saved and loaded at a day's start traces as the run that went on.
// The state checksum leaves out the block's per-machine fields (frame times,
// info panel, both speeds, cargo overlay, year-end report, status and
// company-screen bytes, the scenario outcome's level and handled flag).
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "net/session.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/synch.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

void (*gScriptMonthReport)() = nullptr;

std::string SynchSnapshotHex() {
  SynchSnapshot snapshot;
  ComputeSynchSnapshot(&snapshot);
  u8 bytes[SYNCH_SNAPSHOT_BYTES];
  memcpy(bytes, &snapshot, sizeof bytes);
  std::string hex;
  char pair[3];
  for (u8 b : bytes) {
    snprintf(pair, sizeof pair, "%02x", b);
    hex += pair;
  }
  return hex;
}

namespace {

FILE* gTrace = nullptr;
bool gTraceFailed = false;
u32 gDrawsAtLastDayEnd = 0;

std::string FormatDate(GameDate d) {
  char text[40];
  snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", d.year, d.month, d.day, d.hour, d.minute);
  return text;
}

u32 SharedStateChecksum() {
  GameState copy;
  memcpy(&copy, &gGameState, sizeof copy);
  copy.FrameMs = copy.ElapsedMs = 0;
  copy.Speed = copy.PreviousSpeed = 0;
  copy.InfoPanelPinned = copy.InfoPanelPinnedMode = copy.InfoPanelPinnedObject = 0;
  memset(copy.CargoOverlayShown, 0, sizeof copy.CargoOverlayShown);
  memset(copy.YearEndReport, 0, sizeof copy.YearEndReport);
  copy.StatusShowsPlayerCash = 0;
  copy.TerritoryViewMode = 0;
  copy.OutcomeLevel = copy.OutcomeHandled = 0;
  // News is per machine: its seeds come from the C library's generator.
  copy.NewsPending = 0;
  copy.NewsStoryCounter = 0;
  return Checksum32(&copy, sizeof copy);
}

u32 PoolChecksum(const WorldPoolRow& row) {
  RecordPool* pool = *row.pool;
  if (!pool || row.pool == &gNewsStoryPool) return 0;
  u32 sum = 0;
  for (u32 id = 1; id < pool->GetCapacity(); ++id) {
    if (!pool->IsUsed(static_cast<int>(id))) continue;
    sum = sum * 31u + id + Checksum32(pool->Get(static_cast<int>(id)), row.recordBytes);
  }
  return sum;
}

void TraceWrite(const std::string& text) {
  if (gTrace && fputs(text.c_str(), gTrace) < 0) gTraceFailed = true;
}

void TraceDayEnd() {
  const std::string hex = SynchSnapshotHex();
  char text[256];
  snprintf(text, sizeof text, "day %d %s seed=%08x draws=%u snap=%s state=%08x\n", gGameState.Minute,
           FormatDate(gGameState.Date).c_str(), GetRandomSeed(), gRandomDrawCount - gDrawsAtLastDayEnd, hex.c_str(),
           SharedStateChecksum());
  gDrawsAtLastDayEnd = gRandomDrawCount;
  TraceWrite(text);
}

void TraceMonthEnd() {
  std::string line = "month " + std::to_string(gGameState.Minute);
  char text[64];
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i) {
    snprintf(text, sizeof text, " %s=%08x", gWorldPoolTable[i].kind, PoolChecksum(gWorldPoolTable[i]));
    line += text;
  }
  TraceWrite(line + "\n");
}

void RunnerMonthEnd() {
  if (gTrace) TraceMonthEnd();
  if (gScriptMonthReport) gScriptMonthReport();
}

bool NeedClock(ScriptLine* line) {
  if (gMapCells && gGameState.GameExists) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

// DATE[THH:MM] with DATE as YYYY-MM-DD; months 1..12, days 1..28.
bool ParseDate(const std::string& text, GameDate* out) {
  int year, month, day, hour = 0, minute = 0, used = 0;
  if (sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &used) != 3) return false;
  if (text[used] == 'T') {
    int more = 0;
    if (sscanf(text.c_str() + used, "T%2d:%2d%n", &hour, &minute, &more) != 2) return false;
    used += more;
  }
  if (static_cast<size_t>(used) != text.size()) return false;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 28 || hour > 23 || minute > 59 ||
      hour < 0 || minute < 0)
    return false;
  *out = PackGameDate(year, month, day, hour, minute);
  return true;
}

// In a game of several machines the clock runs only as far as the host's
// grants: the network is kept going until the clock is there, and a stand
// still longer than --timeout ends the line.
bool RunLockstepClock(ScriptLine* line, i64 total) {
  const i64 target = static_cast<i64>(gGameState.Minute) + total;
  const u32 limit = static_cast<u32>(gWorldRunOptions.timeoutSeconds) * 1000u;
  u32 lastMove = PlatformTicks();
  while (gGameState.Minute < target) {
    const i32 before = gGameState.Minute;
    const i64 left = target - gGameState.Minute;
    AdvanceGameClock(static_cast<u32>(left < gWorldRunOptions.stepMinutes ? left : gWorldRunOptions.stepMinutes));
    if (gIdleHook) gIdleHook();
    if (gGameState.Minute != before) {
      lastMove = PlatformTicks();
    } else {
      if (PlatformTicks() - lastMove >= limit) return line->Fail("timed out: the host granted no more time");
      PlatformDelay(1);
    }
  }
  return true;
}

// Lets the clock run `total` minutes in pieces of the step option.
bool RunClock(ScriptLine* line, i64 total, FILE* out) {
  if (total < 0) return line->Fail("that date lies before the game date");
  if (static_cast<i64>(gGameState.Minute) + total > INT32_MAX) return line->Fail("beyond the last minute of the calendar");
  gDrawsAtLastDayEnd = gRandomDrawCount;  // draws outside the clock are not traced
  if (gSessionOpen && GetSessionPlayerCount() >= 2 && gGameStarted) {
    if (!RunLockstepClock(line, total)) return false;
    fprintf(out, "at %s (minute %d)\n", FormatDate(gGameState.Date).c_str(), gGameState.Minute);
    return true;
  }
  for (;;) {
    // A replayed command runs at its minute, before the clock moves on. Its
    // draws are not the clock's: a script's command lines run between time
    // lines, whose draws are not traced, and the replay must trace alike.
    const u32 drawsBefore = gRandomDrawCount;
    const bool posted = PostDueReplayCommands(out, &line->error);
    gDrawsAtLastDayEnd += gRandomDrawCount - drawsBefore;
    if (!posted) return false;
    if (total <= 0) break;
    i64 piece = total < gWorldRunOptions.stepMinutes ? total : gWorldRunOptions.stepMinutes;
    const i32 next = NextReplayMinute();
    if (next > gGameState.Minute && next - gGameState.Minute < piece) piece = next - gGameState.Minute;
    AdvanceGameClock(static_cast<u32>(piece));
    total -= piece;
    PollNetwork();  // a session goes on between the steps
  }
  fprintf(out, "at %s (minute %d)\n", FormatDate(gGameState.Date).c_str(), gGameState.Minute);
  return true;
}

// date DATE[THH:MM]
bool RunDate(ScriptLine* line, FILE* out) {
  GameDate date;
  if (!line->Expect(2, 2, nullptr) || !NeedClock(line)) return false;
  if (!ParseDate(line->words[1], &date)) return line->Fail("bad date '" + line->words[1] + "' (YYYY-MM-DD[THH:MM])");
  SetGameDate(date);
  fprintf(out, "date %s (minute %d)\n", FormatDate(gGameState.Date).c_str(), gGameState.Minute);
  return true;
}

// seed N
bool RunSeed(ScriptLine* line, FILE* out) {
  long seed;
  if (!line->Expect(1, 2, nullptr)) return false;
  // Without N it only tells the seed: saved games do not keep it.
  if (line->words.size() == 2) {
    if (!line->Number(1, 0, 0xFFFFFFFFl, &seed)) return false;
    SetRandomSeed(static_cast<u32>(seed));
  }
  fprintf(out, "seed %lu\n", static_cast<unsigned long>(GetRandomSeed()));
  return true;
}

// announced: the calendar's notices counted as shown up to today, as the
// frame step of a game played on a screen would have shown them (the runner
// has no screen), and no newspaper waiting.
bool RunAnnounced(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedClock(line)) return false;
  gGameState.LastAnnouncedDate = gGameState.Date;
  gGameState.CalendarMinute = gGameState.Minute;
  gGameState.NewsPending = 0;
  fprintf(out, "announced up to %04d-%02d-%02d\n", gGameState.Date.year, gGameState.Date.month, gGameState.Date.day);
  return true;
}

// advance MINUTES
bool RunAdvance(ScriptLine* line, FILE* out) {
  long minutes;
  if (!line->Expect(2, 2, nullptr) || !NeedClock(line) || !line->Number(1, 0, INT32_MAX, &minutes)) return false;
  return RunClock(line, minutes, out);
}

// days N
bool RunDays(ScriptLine* line, FILE* out) {
  long days;
  if (!line->Expect(2, 2, nullptr) || !NeedClock(line) || !line->Number(1, 0, 1000000, &days)) return false;
  return RunClock(line, static_cast<i64>(days) * 1440, out);
}

// years N
bool RunYears(ScriptLine* line, FILE* out) {
  long years;
  if (!line->Expect(2, 2, nullptr) || !NeedClock(line) || !line->Number(1, 0, 1000, &years)) return false;
  return RunClock(line, static_cast<i64>(years) * 12 * 28 * 1440, out);
}

// until DATE[THH:MM]
bool RunUntil(ScriptLine* line, FILE* out) {
  GameDate date;
  if (!line->Expect(2, 2, nullptr) || !NeedClock(line)) return false;
  if (!ParseDate(line->words[1], &date)) return line->Fail("bad date '" + line->words[1] + "' (YYYY-MM-DD[THH:MM])");
  return RunClock(line, static_cast<i64>(GameDateToMinutes(date)) - gGameState.Minute, out);
}

std::vector<std::string> ReadLines(const char* path, bool* ok) {
  std::vector<std::string> lines;
  FILE* in = fopen(path, "rb");
  *ok = in != nullptr;
  if (!in) return lines;
  std::string text;
  int c;
  while ((c = fgetc(in)) != EOF) {
    if (c == '\n') {
      lines.push_back(text);
      text.clear();
    } else {
      text.push_back(static_cast<char>(c));
    }
  }
  if (!text.empty()) lines.push_back(text);
  if (ferror(in)) *ok = false;
  fclose(in);
  return lines;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    size_t end = line.find(' ', i);
    if (end == std::string::npos) end = line.size();
    if (end > i) words.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

// The name of the first word that differs: "seed", "snap", a pool kind, or
// the word's position for words without a name.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::vector<std::string> wa = Words(a), wb = Words(b);
  static const char* const kPositional[] = {"kind", "minute", "date"};
  for (size_t i = 0; i < wa.size() || i < wb.size(); ++i) {
    std::string x = i < wa.size() ? wa[i] : "", y = i < wb.size() ? wb[i] : "";
    if (x == y) continue;
    size_t eq = x.find('=');
    if (eq != std::string::npos) return x.substr(0, eq);
    return i < 3 ? kPositional[i] : "word " + std::to_string(i + 1);
  }
  return "line";
}

// synch
bool RunSynch(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedClock(line)) return false;
  fprintf(out, "synch %s snap=%s\n", FormatDate(gGameState.Date).c_str(), SynchSnapshotHex().c_str());
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(synch, "synch                 the synch snapshot now, as a trace's day line shows it", RunSynch);

bool BeginWorldRun(std::string* error) {
  if (gWorldRunOptions.seedGiven) {
    SetRandomSeed(gWorldRunOptions.seed);
    srand(gWorldRunOptions.seed);
  }
  if (!BeginCommandLog(error)) return false;
  gMonthEndObserver = RunnerMonthEnd;
  if (gWorldRunOptions.tracePath.empty()) return true;
  gTrace = fopen(gWorldRunOptions.tracePath.c_str(), "wb");
  if (!gTrace) return *error = "cannot write the trace '" + gWorldRunOptions.tracePath + "'", false;
  gDayEndObserver = TraceDayEnd;
  return true;
}

bool EndWorldRun(std::string* error) {
  const bool logged = EndCommandLog(error);
  gMonthEndObserver = nullptr;
  gScriptMonthReport = nullptr;
  if (!gTrace) return logged;
  char text[64];
  snprintf(text, sizeof text, "end %d seed=%u\n", gGameState.Minute, GetRandomSeed());
  TraceWrite(text);
  gDayEndObserver = nullptr;
  bool ok = fclose(gTrace) == 0 && !gTraceFailed;
  gTrace = nullptr;
  if (!ok) *error = "cannot write the trace '" + gWorldRunOptions.tracePath + "'";
  return ok && logged;
}

int CompareWorldTraces(const char* pathA, const char* pathB) {
  bool okA, okB;
  std::vector<std::string> a = ReadLines(pathA, &okA), b = ReadLines(pathB, &okB);
  if (!okA) return ToolError("cannot read '%s'", pathA);
  if (!okB) return ToolError("cannot read '%s'", pathB);
  int days = 0;
  std::string lastDay = "before the first day end";
  for (size_t i = 0; i < a.size() || i < b.size(); ++i) {
    if (i >= a.size() || i >= b.size()) {
      printf("differ after day end %d (%s): %s ends first\n", days, lastDay.c_str(), i >= a.size() ? pathA : pathB);
      return 1;
    }
    std::vector<std::string> wa = Words(a[i]);
    bool isDay = !wa.empty() && wa[0] == "day";
    if (a[i] != b[i]) {
      std::vector<std::string> wb = Words(b[i]);
      std::string where = isDay && wa.size() > 2 ? "day end " + std::to_string(days + 1) + " (" + wa[2] + ")"
                                                 : "after day end " + std::to_string(days) + " (" + lastDay + ")";
      printf("differ at %s: %s\n", where.c_str(), FirstDifference(a[i], b[i]).c_str());
      return 1;
    }
    if (isDay) {
      ++days;
      if (wa.size() > 2) lastDay = wa[2];
    }
  }
  printf("identical (%d day ends)\n", days);
  return 0;
}

WORLD_SCRIPT_LINE(date, "date YYYY-MM-DD[THH:MM]   set the game date (as a new game's date is set)", RunDate);
WORLD_SCRIPT_LINE(announced, "announced             the calendar's notices counted as shown up to today", RunAnnounced);
WORLD_SCRIPT_LINE(seed, "seed [N]              set the game generator's seed; print it", RunSeed);
WORLD_SCRIPT_LINE(advance, "advance MINUTES       let the clock run (in pieces of --step minutes)", RunAdvance);
WORLD_SCRIPT_LINE(days, "days N                let the clock run N days", RunDays);
WORLD_SCRIPT_LINE(years, "years N               let the clock run N years of 336 days", RunYears);
WORLD_SCRIPT_LINE(until, "until YYYY-MM-DD[THH:MM]   let the clock run to that date", RunUntil);
