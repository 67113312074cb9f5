// The high-score tables: a scenario table (difficulty rating times win level)
// and a campaign table (chapter results and starting difficulty), eight rows
// each, best first, kept in "hiscore.dat" (read from the preferences folder,
// else the install folder; written to the preferences folder only, mode 0600,
// through a temporary name). A damaged file is read as far as it goes and
// made sane: counts within 0..8, every name terminated.
#pragma once

#include <cstddef>

#include "fvn_types.h"
#include "input_event.h"

class Window;

enum : i32 {
  HIGH_SCORE_ROWS = 8,
  HIGH_SCORE_NAME_BYTES = 31,  // 30 characters and a zero
  HIGH_SCORE_NAME_MAX = 30,
  HIGH_SCORE_SCENARIOS = 0,
  HIGH_SCORE_CAMPAIGNS = 1,
  HIGH_SCORE_CONTROL = 5101,
  HIGH_SCORE_ROW_FONT = 5,
  HIGH_SCORE_HEAD_FONT = 3,
  HIGH_SCORE_TITLE_FONT = 4,
};

constexpr char kHighScoreFile[] = "hiscore.dat";
constexpr u16 kHighScoreFrame = 0x7ff0;  // pixel value of the highlight frame

struct FVN_PACKED HighScoreEntry {
  char name[HIGH_SCORE_NAME_BYTES];
  char secondName[HIGH_SCORE_NAME_BYTES];  // scenario name, or the campaign's label
  i32 b;  // difficulty rating in percent (scenarios), start kind 0..2 (campaigns)
  i32 f;  // win level - 1 (scenarios)
  i32 c;  // chapters won at level 1
  i32 d;  // at level 2
  i32 e;  // at level 3
  i32 score;
  u8 reserved[20];
};
FVN_RECORD_SIZE(HighScoreEntry, 106);
FVN_FIELD_AT(HighScoreEntry, name, 0);
FVN_FIELD_AT(HighScoreEntry, secondName, 31);
FVN_FIELD_AT(HighScoreEntry, b, 62);
FVN_FIELD_AT(HighScoreEntry, f, 66);
FVN_FIELD_AT(HighScoreEntry, c, 70);
FVN_FIELD_AT(HighScoreEntry, d, 74);
FVN_FIELD_AT(HighScoreEntry, e, 78);
FVN_FIELD_AT(HighScoreEntry, score, 82);
FVN_FIELD_AT(HighScoreEntry, reserved, 86);

struct FVN_PACKED HighScoreTable {
  i32 count[2];  // rows in use per table
  HighScoreEntry rows[2][HIGH_SCORE_ROWS];
};
FVN_RECORD_SIZE(HighScoreTable, 1704);
FVN_FIELD_AT(HighScoreTable, count, 0);
FVN_FIELD_AT(HighScoreTable, rows, 8);
static_assert(offsetof(HighScoreTable, rows[1]) == 856, "the campaign table starts at 856");

// The score of a result: campaigns (b + 1) x (3e + 2d + c), scenarios b x (f + 1).
i32 HighScoreOf(i32 table, i32 b, i32 c, i32 d, i32 e, i32 f);
// Ranks a result into the table (a copy loaded from the file when `scores` is
// null) and saves; with no name the player edits the local player's. The
// 1-based place, 0 when eight better rows keep it out (no name is asked).
int InsertHighScore(HighScoreTable* scores, i32 table, const char* name, const char* secondName, i32 b, i32 c,
                    i32 d, i32 e, i32 f);
// Reads the file into the record; without one, the default rows (saved).
void LoadHighScores(HighScoreTable* scores);
// Reads an open file into the record: cleared first, at most 1704 bytes, a
// file that is no plain file read as empty, then made sane.
void ReadHighScoreFile(int fd, HighScoreTable* scores);
// Writes the record; a failure loses the change silently.
void SaveHighScores(const HighScoreTable* scores);
// Clears the record and enters the five default rows.
void InitHighScores(HighScoreTable* scores);
// Keeps counts within 0..8 and every name terminated.
void SanitizeHighScores(HighScoreTable* scores);

// The full-screen window of both tables, with (highlight set) one row framed.
void ShowHighScores(i32 keepLock, i32 highlight, i32 table, i32 row);
// Draw callback of control 5101: the campaign table, then the scenario table.
void DrawHighScores(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// The window's procedure: a key or a command closes it, all else is consumed.
int DismissOnInput(Window* window, InputEvent* msg);
