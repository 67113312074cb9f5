// The high-score tables: see high_scores.h.
#include "screens/high_scores.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/search_roots.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/player.h"
#include "world/world_pools.h"

namespace {

// Keeps the campaign and scenario high scores in one record, stores it as raw bytes in a file and
// draws both tables in a modal window. InsertHighScore works out a score, puts it in its place and
// saves the whole record. ShowHighScores loads a fresh copy into gView, which the draw callback
// reads while the modal loop runs. When no file is found, loading builds the default rows and
// saves them.
constexpr i32 kTextColour = 1;
constexpr i32 kCellHeight = 20;
constexpr i32 kTitleHeight = 30;
constexpr i32 kHeadsBelowTitle = 40;
constexpr i32 kLineStep = 30;
constexpr i32 kFrameLeft = 10;
constexpr i32 kFrameWidth = 1004;
constexpr i32 kFrameHeight = 26;

// What the window shows: the record, its fonts and the highlight request.
struct HighScoreView {
  // Null while the window is closed; DrawHighScores then draws nothing.
  HighScoreTable* scores = nullptr;
  Font* rowFont = nullptr;
  Font* headFont = nullptr;
  Font* titleFont = nullptr;
  bool highlight = false;
  i32 table = 0;
  // Counted from 0, while InsertHighScore returns places counted from 1.
  i32 row = 0;
};
HighScoreView gView;

// The two texts give the entry's name and second name. No score is listed, because InsertHighScore
// works it out from b to f.
struct DefaultRow {
  i32 table, playerText, playedText, b, c, d, e, f;
};
// The order within a table does not matter, since each row is inserted by score: the scenario rows
// score 90, 180 and 13 and end up as 180, 90, 13.
constexpr DefaultRow kDefaultRows[] = {
    {HIGH_SCORE_CAMPAIGNS, 1541, 2763, 1, 4, 5, 9, 1}, {HIGH_SCORE_CAMPAIGNS, 1543, 2763, 0, 5, 6, 7, 1},
    {HIGH_SCORE_SCENARIOS, 1545, 3104, 45, 1, 3, 13, 1}, {HIGH_SCORE_SCENARIOS, 1547, 2797, 60, 1, 3, 13, 2},
    {HIGH_SCORE_SCENARIOS, 1549, 2809, 13, 1, 3, 13, 0},
};

// At most 30 characters and a zero.
void CopyName(char* to, const char* from) {
  // The target needs 31 bytes. The source is read for at most 30 characters and need not end in a
  // zero; null gives an empty name.
  const size_t length = from ? strnlen(from, HIGH_SCORE_NAME_MAX) : 0;
  if (length) memcpy(to, from, length);
  to[length] = '\0';
}

// Reads the file where the search finds it; false when there is none.
bool ReadScoreFile(HighScoreTable* scores) {
  // Non-blocking, so that a pipe of that name cannot hold the game.
  const int fd = OpenUnderSearchRoots(kHighScoreFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Returns before scores is touched, which LoadHighScores relies on. A file that opens counts as
  // found even if it is short or not a plain file.
  if (fd < 0) return false;
  ReadHighScoreFile(fd, scores);
  close(fd);
  return true;
}

void DrawCell(Font* font, const char* text, i32 x, i32 y, i32 width, i32 justification) {
  DrawText(font, &gScreen, text, x, y, width, kCellHeight, kTextColour, justification, TEXT_VALIGN_CENTRE, 0, 0, 0, 0,
           0, 0);
}

// One table: title, column heads, rows and the highlight frame.
void DrawScoreTable(i32 table, i32 x, i32 titleY, i32 width) {
  const bool campaign = table == HIGH_SCORE_CAMPAIGNS;
  DrawText(gView.titleFont, &gScreen, GetText(campaign ? 2711 : 2749), x, titleY, width, kTitleHeight, kTextColour,
           TEXT_CENTRE, TEXT_VALIGN_CENTRE, 0, 0, 0, 0, 0, 0);
  const i32 headY = titleY + kHeadsBelowTitle;
  struct Column {
    i32 headX, headWidth, rowX, rowWidth;
  };
  // Positions are relative to the table's left edge; heads and cells have their own, so a head can
  // be wider than its column. The fourth column is wider for campaigns, where it holds a text made
  // of three numbers.
  const Column columns[5] = {{10, 280, 20, 280},
                             {310, 290, 310, 290},
                             {610, 150, 610, 100},
                             {765, 130, campaign ? 740 : 760, campaign ? 160 : 100},
                             {900, 130, 900, 80}};
  const i32 heads[5] = {2750, 2751, 2752, campaign ? 2753 : 2754, 2755};
  for (i32 k = 0; k < 5; ++k) {
    DrawCell(gView.headFont, GetText(heads[k]), x + columns[k].headX, headY, columns[k].headWidth, TEXT_CENTRE);
  }
  // The count indexes the rows, so it is held within the table here too.
  const i32 count = std::clamp(gView.scores->count[table], 0, static_cast<i32>(HIGH_SCORE_ROWS));
  for (i32 r = 0; r < count; ++r) {
    const HighScoreEntry& entry = gView.scores->rows[table][r];
    const i32 lineY = headY + kLineStep * (r + 1);
    char place[16], text[256], number[64];
    snprintf(place, sizeof place, "%d", r + 1);
    FormatText(text, sizeof text, "%1) %2", place, entry.name);
    DrawCell(gView.rowFont, text, x + columns[0].rowX, lineY, columns[0].rowWidth, TEXT_LEFT);
    DrawCell(gView.rowFont, entry.secondName, x + columns[1].rowX, lineY, columns[1].rowWidth, TEXT_LEFT);
    if (campaign) {
      DrawCell(gView.rowFont, GetText(entry.b == 0 ? 2756 : entry.b == 1 ? 2757 : 2758), x + columns[2].rowX, lineY,
               columns[2].rowWidth, TEXT_RIGHT);
      char e[16], d[16], c[16], chapters[200];
      snprintf(e, sizeof e, "%d", entry.e);
      snprintf(d, sizeof d, "%d", entry.d);
      snprintf(c, sizeof c, "%d", entry.c);
      // The text takes its arguments in the order e, d, c, the order of their weight in
      // HighScoreOf.
      FormatText(chapters, sizeof chapters, GetText(2764), e, d, c);
      std::string cell = "[n1]";
      cell += chapters;
      DrawCell(gView.rowFont, cell.c_str(), x + columns[3].rowX, lineY, columns[3].rowWidth, TEXT_RIGHT);
    } else {
      snprintf(number, sizeof number, "%d", entry.b);
      // The percent sign is passed as an argument because in the format itself it introduces a
      // placeholder.
      FormatText(text, sizeof text, "%1%2", number, "%");
      DrawCell(gView.rowFont, text, x + columns[2].rowX, lineY, columns[2].rowWidth, TEXT_RIGHT);
      DrawCell(gView.rowFont, GetText(entry.f == 0 ? 2761 : entry.f == 1 ? 2760 : 2759), x + columns[3].rowX, lineY,
               columns[3].rowWidth, TEXT_RIGHT);
    }
    FormatNumber(number, sizeof number, entry.score, NUMBER_WHOLE, 20, 1);
    DrawCell(gView.rowFont, number, x + columns[4].rowX, lineY, columns[4].rowWidth, TEXT_RIGHT);
    if (gView.highlight && gView.table == table && gView.row == r) {
      // The frame starts 3 pixels above the 20-pixel cell and is 26 high, so it leaves 3 pixels on
      // either side.
      DrawRectFrame(&gScreen, x + kFrameLeft, lineY - 3, kFrameWidth, kFrameHeight, 1, kHighScoreFrame, 0, 0, 0, 0,
                    0);
    }
  }
}

}  // namespace

i32 HighScoreOf(i32 table, i32 b, i32 c, i32 d, i32 e, i32 f) {
  // Campaigns leave out f, and scenarios use only b and f. A campaign with b 1, c 4, d 5 and e 9
  // scores 2 x (27 + 10 + 4) = 82; a scenario with b 45 and f 1 scores 45 x 2 = 90. The 64-bit sum
  // is clamped, so extreme values cannot wrap round.
  const i64 score = table == HIGH_SCORE_CAMPAIGNS
                        ? (static_cast<i64>(b) + 1) * (3 * static_cast<i64>(e) + 2 * static_cast<i64>(d) + c)
                        : static_cast<i64>(b) * (static_cast<i64>(f) + 1);
  return static_cast<i32>(std::clamp<i64>(score, INT32_MIN, INT32_MAX));
}

// The record may come straight from a file, so counts are forced into range and names are ended
// with a zero. This covers all rows, also those beyond the count.
void SanitizeHighScores(HighScoreTable* scores) {
  for (i32 t = 0; t < 2; ++t) {
    scores->count[t] = std::clamp(scores->count[t], 0, static_cast<i32>(HIGH_SCORE_ROWS));
    for (HighScoreEntry& entry : scores->rows[t]) {
      entry.name[HIGH_SCORE_NAME_MAX] = '\0';
      entry.secondName[HIGH_SCORE_NAME_MAX] = '\0';
    }
  }
}

int InsertHighScore(HighScoreTable* scores, i32 table, const char* name, const char* secondName, i32 b, i32 c,
                    i32 d, i32 e, i32 f) {
  if (table != HIGH_SCORE_SCENARIOS && table != HIGH_SCORE_CAMPAIGNS) return 0;
  const i32 score = HighScoreOf(table, b, c, d, e, f);
  HighScoreTable local;
  // Without a record from the caller, the stored tables are loaded into a local copy that lasts
  // until the save below.
  if (!scores) {
    LoadHighScores(&local);
    scores = &local;
  }
  SanitizeHighScores(scores);
  HighScoreEntry* rows = scores->rows[table];
  const i32 count = scores->count[table];
  // The search passes only higher scores, so a new entry goes ahead of an equal one: 90 inserted
  // into 180, 90, 13 takes index 1.
  i32 place = 0;
  while (place < count && rows[place].score > score) ++place;
  // A score too low for a full table ends here, before the player is asked for a name.
  if (place > HIGH_SCORE_ROWS - 1) return 0;
  // Rows from the place on move down by one and the last row drops out. At the last place there is
  // nothing to move; that row is overwritten.
  if (place < HIGH_SCORE_ROWS - 1) {
    memmove(&rows[place + 1], &rows[place], sizeof rows[0] * (HIGH_SCORE_ROWS - 1 - place));
  }
  char edited[HIGH_SCORE_NAME_BYTES] = {};
  // A null name asks the player, with the local player's name filled in. The buffer lies outside
  // this block because name points to it until it is copied.
  if (!name) {
    const Player* player = GetLocalPlayer();
    if (player) CopyName(edited, player->name);
    MessageBox(GetText(2762), MB_STYLE_EDIT, -1, -1, edited, HIGH_SCORE_NAME_MAX, -1, nullptr, nullptr, 0, 0);
    edited[HIGH_SCORE_NAME_MAX] = '\0';
    name = edited;
  }
  HighScoreEntry& entry = rows[place];
  // After the move the row still holds the old entry. Clearing it also zeroes the bytes behind
  // short names, which are written to the file.
  memset(&entry, 0, sizeof entry);
  CopyName(entry.name, name);
  CopyName(entry.secondName, secondName);
  entry.b = b;
  entry.f = f;
  entry.c = c;
  entry.d = d;
  entry.e = e;
  entry.score = score;
  scores->count[table] = std::min(count + 1, static_cast<i32>(HIGH_SCORE_ROWS));
  SaveHighScores(scores);
  // The place counted from 1, so that 0 can mean the score did not enter the table.
  return place + 1;
}

void ReadHighScoreFile(int fd, HighScoreTable* scores) {
  // Clearing first means that whatever a short or unusable file does not supply reads as empty.
  memset(scores, 0, sizeof *scores);
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    fprintf(stderr, "Warning: %s is not a plain file; the high scores start empty\n", kHighScoreFile);
    return;
  }
  u8* bytes = reinterpret_cast<u8*>(scores);
  size_t got = 0;
  while (got < sizeof *scores) {
    const ssize_t n = read(fd, bytes + got, sizeof *scores - got);
    // An interrupted read is tried again; a read may also deliver only part, so the loop goes on
    // until the record is full, the file ends or an error occurs.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof *scores) {
    fprintf(stderr, "Warning: %s is cut short (%zu of %zu bytes); the rest of the tables is empty\n",
            kHighScoreFile, got, sizeof *scores);
  }
  SanitizeHighScores(scores);
}

void LoadHighScores(HighScoreTable* scores) {
  if (!ReadScoreFile(scores)) {
    // InitHighScores fills the record and saves it. If the file still cannot be opened afterwards,
    // the second read leaves the defaults in memory as they are.
    InitHighScores(scores);
    ReadScoreFile(scores);
  }
  SanitizeHighScores(scores);
}

// The file is the memory image of the record, so a change to the layout of HighScoreTable changes
// the file format.
void SaveHighScores(const HighScoreTable* scores) { WritePrefsFile(kHighScoreFile, scores, sizeof *scores, 0600); }

void InitHighScores(HighScoreTable* scores) {
  memset(scores, 0, sizeof *scores);
  for (const DefaultRow& row : kDefaultRows) {
    // Passing the record matters: with null, InsertHighScore would call LoadHighScores, which
    // could come back here without end. Each insertion also saves the file.
    InsertHighScore(scores, row.table, GetText(row.playerText), GetText(row.playedText), row.b, row.c, row.d, row.e,
                    row.f);
  }
}

void ShowHighScores(i32 keepLock, i32 highlight, i32 table, i32 row) {
  // Drops waiting input, so that an earlier key press does not dismiss the window at once.
  ClearEvents();
  gView.highlight = highlight != 0;
  gView.table = table;
  gView.row = row;
  // The record and fonts are set up before the window exists, because its draw callback uses them.
  gView.scores = new HighScoreTable;
  LoadHighScores(gView.scores);
  gView.rowFont = AcquireFont(HIGH_SCORE_ROW_FONT);
  gView.headFont = AcquireFont(HIGH_SCORE_HEAD_FONT);
  gView.titleFont = AcquireFont(HIGH_SCORE_TITLE_FONT);
  Window* window = new Window(0, 0, "hiscore.win");
  window->Send(MSG_SET_CALLBACK, HIGH_SCORE_CONTROL, reinterpret_cast<intptr_t>(&DrawHighScores), 0);
  RunModal(window, DismissOnInput, 1, 0, 0, 0);
  // The caller lowers the lock once it has changed the screen underneath.
  if (keepLock) ++gScreenUpdateLock;
  CloseWindow(window);
  delete window;
  // Fonts and record are released only after the window is gone, since drawing it needs them.
  ReleaseResource(gView.rowFont);
  ReleaseResource(gView.headFont);
  ReleaseResource(gView.titleFont);
  delete gView.scores;
  gView = HighScoreView{};
}

void DrawHighScores(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32, i32) {
  if (!gView.scores) return;
  // The titles lie 370 pixels apart and a table's first row 70 below its title, so ten rows of 30
  // fit; an eleventh would run into the second title.
  DrawScoreTable(HIGH_SCORE_CAMPAIGNS, x, y + 40, width);
  DrawScoreTable(HIGH_SCORE_SCENARIOS, x, y + 410, width);
}

int DismissOnInput(Window*, InputEvent* msg) {
  // Runs on every message, so the game goes on while the tables are shown.
  if (gGameStepHook) gGameStepHook();
  // A key press or a command is rewritten in place into the message that ends the modal loop;
  // other messages pass unchanged.
  if (msg->type == MSG_KEYDOWN || msg->type == MSG_COMMAND) {
    *msg = InputEvent{};
    msg->type = MSG_END_MODAL;
    msg->id = HIGH_SCORE_CONTROL;
    return 1;
  }
  return 0;
}
