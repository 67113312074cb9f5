// The setup screen's displays: the chosen file's title, the profile, the
// difficulty (presets, rating, settings and revenue levels), the list
// toggles and the seat list. See setup_screen.h and session.h.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/engine_core.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/seats.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/setup_screen.h"
#include "screens/file_requester.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/local_selection.h"
#include "sim/personalities.h"

namespace {

// Brings the setup screen's controls in line with gGameSetup, the session player table and the
// preferences. The refresh functions send window messages to controls by id and do nothing while
// the screen is not built. RefreshSeatList is the widest of them: it settles the opponent count,
// refills the list and then runs RefreshDifficultyControls, which in turn updates the preset
// indicators and the rating. The list rows carry only a number, which DrawSeatRow decodes to paint
// the row from the current state. Scroll bar moves go the other way, posted as lobby options
// instead of being written to gGameSetup here.
enum : i32 {
  FIRST_PRESET_INDICATOR = 3205,
  RATING = 3203,
  FIRST_Y_TOGGLE = 3242,
  FIRST_X_TOGGLE = 3266,
  SCENARIO_TOGGLE = 3278,
  LOBBY_SCENARIO_TOGGLE = 3280,
  ROW_IMAGE_COMPUTER = 14,
  ROW_IMAGE_HUMAN = 15,
  ROW_IMAGE_X = 2,
  ROW_NAME_X = 35,
  ROW_NAME_WIDTH = 130,
  // A human's row in a session.
  FILE_STATUS_X = 23,
  FILE_HERE = 26,
  FILE_UNKNOWN = 27,
  FILE_MISSING = 28,
  READY_MARK = 22,       // + the mark: 23 set
  READY_MARK_X = 263,
  MEMORY_X = 170,
  MEMORY_WIDTH = 35,
  ROUND_TRIP_X = 210,
  ROUND_TRIP_WIDTH = 45,
  SESSION_PROFILE_NAME = 30,  // the profile's name, first in its bytes
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  // Texts.
  TEXT_RATING = 186,
  TEXT_LEAVE_SESSION = 187,
  TEXT_NORMAL_REVENUE = 188,
  TEXT_NO_FILE = 2208,
  TEXT_MISFIT = 2210,
  TEXT_SAVED_GAME = 2698,
  TEXT_NO_SEAT = 2700,
};

// Null until the screen is built, which is what turns Send and Find into no-ops before then.
Window* SetupWindow() { return IsSetupScreenBuilt() ? GetScreenWindow(SCREEN_SETUP) : nullptr; }

void Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0) {
  if (Window* window = SetupWindow()) window->Send(type, id, a, b);
}
// The text crosses as a bare pointer, and callers here pass local buffers that end with the
// calling function.
void SendText(i32 type, i32 id, const char* text) { Send(type, id, reinterpret_cast<intptr_t>(text)); }

Control* Find(i32 id) {
  Window* window = SetupWindow();
  return window ? window->FindControl(id) : nullptr;
}

// The difficulty groups show on their pages while option bit 6 is clear.
bool PageIn(std::initializer_list<i32> pages) {
  // The page is 0 before the screen is built, and no list passed here contains 0.
  const i32 page = GetSetupPage();
  for (i32 p : pages)
    if (p == page) return true;
  return false;
}

// "+15%", "-25%" or the normal level's text.
void FormatRevenueLevel(char* text, size_t size, i32 level) {
  const i32 normal = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  // Taken first, so that the sign below has only two cases left.
  if (level == normal) {
    snprintf(text, size, "%s", GetText(TEXT_NORMAL_REVENUE));
    return;
  }
  char percent[16];
  // One step is 5 percent: three levels above normal give 15 and "+", one level below gives 5 and
  // "-".
  snprintf(percent, sizeof percent, "%d", abs(level - normal) * 5);
  FormatText(text, static_cast<int>(size), "%s%s%s", level > normal ? "+" : "-", percent, "%");
}

// A picture of the seat list's bank at (x, y), clipped to the row.
void DrawRowImage(const ListBox* list, i32 frame, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  // A list without a bank, or a frame without an entry, draws nothing and leaves the rest of the
  // row intact.
  if (ImageEntry* image = list->bank ? list->bank->GetEntry(frame) : nullptr)
    DrawImage(image, &gScreen, x, y, 1, left, top, right, bottom, PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP,
              IMAGE_COLOUR_NONE);
}

// A human's row in a session: whether the player holds the chosen file, its
// name, its memory size, the round trip to it and its ready mark.
void DrawSessionColumns(const ListBox* list, i32 index, i32 x, i32 y, i32 width, i32 height) {
  // Rows count from 0 but GetSessionPlayer counts from 1. The null check covers a row whose player
  // is no longer in the table.
  const auto* player = static_cast<const SessionPlayer*>(GetSessionPlayer(index + 1));
  if (!player) return;
  // The clip edges are inclusive: x 10 with width 300 ends at 309.
  const i32 right = x + width - 1, bottom = y + height - 1;
  const i32 flags = player->flags;
  // The has-file bit counts only once the known bit is set: flags 0 choose frame 27, flags 2 frame
  // 28 and flags 6 frame 26.
  const i32 file = !(flags & SESSION_FILE_KNOWN) ? FILE_UNKNOWN : (flags & SESSION_HAS_FILE) ? FILE_HERE : FILE_MISSING;
  DrawRowImage(list, file, x + FILE_STATUS_X, y, x, y, right, bottom);
  DrawRowImage(list, READY_MARK + (flags & SESSION_READY_MARK), x + READY_MARK_X, y, x, y, right, bottom);
  // One byte longer than the copied field and zeroed, so a name that fills all 30 bytes still ends
  // in a NUL.
  char name[SESSION_PROFILE_NAME + 1] = {};
  memcpy(name, player->profile, SESSION_PROFILE_NAME);
  char memory[16], roundTrip[16];
  snprintf(memory, sizeof memory, "%d", static_cast<i32>(player->memoryMb));
  // This machine's own row shows 0 whatever its record's round trip field holds.
  const bool own = player->playerId == GetLocalSessionPlayerId();
  snprintf(roundTrip, sizeof roundTrip, "%d", own ? 0 : static_cast<i32>(player->roundTripMs));
  const struct {
    const char* text;
    i32 dx, w;
  } columns[] = {{name, ROW_NAME_X, ROW_NAME_WIDTH}, {memory, MEMORY_X, MEMORY_WIDTH}, {roundTrip, ROUND_TRIP_X, ROUND_TRIP_WIDTH}};
  // Each column is cut to what the row has left, never below 0: in a row 230 wide the round trip
  // at 210 gets 20 of its 45, and in one 200 wide it gets 0.
  for (const auto& c : columns)
    DrawText(list->font, &gScreen, c.text, x + c.dx, y, std::max<i32>(0, std::min<i32>(c.w, width - c.dx)), height, 0,
             TEXT_LEFT, TEXT_VALIGN_CENTRE, 1, x, y, right, bottom, 1);
}

}  // namespace

void ShowGameTitle() {
  if (!SetupWindow()) return;
  char title[512];
  // The precision stops the read at the end of the title field, even if no NUL lies inside it.
  snprintf(title, sizeof title, "%.*s", static_cast<int>(sizeof gGameSetup.title), gGameSetup.title);
  // strncat's limit excludes the NUL, hence the - 1: after 500 characters 11 more fit in the 512
  // bytes. The no-file and misfit texts exclude each other, while the saved-game text can follow
  // either.
  if (gSetupStatus == SETUP_NO_FILE) strncat(title, GetText(TEXT_NO_FILE), sizeof title - strlen(title) - 1);
  if (gSetupStatus == SETUP_MISFIT) strncat(title, GetText(TEXT_MISFIT), sizeof title - strlen(title) - 1);
  if (gGameSetup.fileKind == SETUP_FILE_SAVED_GAME)
    strncat(title, GetText(TEXT_SAVED_GAME), sizeof title - strlen(title) - 1);
  SendText(MSG_SET_CAPTION, SETUP_TITLE, title);
  // The new-game page's start year, which its +5 and -5 buttons step.
  char year[16] = "";
  // Without a title the caption is still sent, as an empty string, so an earlier year does not
  // stay on show.
  if (gGameSetup.title[0]) snprintf(year, sizeof year, "%d", static_cast<int>(GetSetupStartYear()));
  SendText(MSG_SET_CAPTION, FILEREQ_START_YEAR, year);
}

void ShowProfile() {
  if (!SetupWindow() || !gPreferences) return;
  Send(MSG_SET_FRAME, SETUP_PORTRAIT, gPreferences->portrait);
  char name[sizeof gPreferences->playerName + 1];
  snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof gPreferences->playerName), gPreferences->playerName);
  SendText(MSG_SET_CAPTION, SETUP_NAME_FIELD, name);
}

void RefreshPresetButtons() {
  // The indicators stay as they are while a setup toggle is pending and for a saved game.
  if (!SetupWindow() || HasPendingSetupToggle() || gGameSetup.fileKind == SETUP_FILE_SAVED_GAME) return;
  // Runs through PRESET_CUSTOM inclusive and clears every indicator but the current one: preset 2
  // shows control 3207.
  for (i32 k = 0; k <= PRESET_CUSTOM; ++k)
    Send(k == gGameSetup.preset ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, FIRST_PRESET_INDICATOR + k, CTRLF_SHOWN);
}

void ShowDifficultyRating() {
  if (!SetupWindow()) return;
  char text[256] = "";
  // In a session the text stays empty, and sending it blanks the caption.
  if (!gSessionOpen) {
    char percent[32];
    // The rating is a whole number of hundredths: 75 is passed as 0.75.
    FormatNumber(percent, sizeof percent, GetDifficultyRating() / 100.0, NUMBER_PERCENT, 10, 1);
    FormatText(text, sizeof text, GetText(TEXT_RATING), percent);
  }
  SendText(MSG_SET_CAPTION, RATING, text);
}

void RefreshDifficultyControls() {
  if (!SetupWindow()) return;
  // The lock is a counter, so when RefreshSeatList calls this function its own hold outlasts the
  // decrement below.
  ++gScreenUpdateLock;
  // Must come before RefreshPresetButtons, which reads the preset to choose the indicator.
  MatchPresetToOptions();
  RefreshPresetButtons();
  ShowDifficultyRating();
  Send(MSG_SELECT, SETUP_COMPUTER_LEVEL_BAR, gGameSetup.computerRevenueLevel);
  Send(MSG_SELECT, SETUP_HUMAN_LEVEL_BAR, gGameSetup.humanRevenueLevel);
  // X and Y each select one toggle of a run of consecutive ids: X 2 checks control 3268.
  Send(MSG_SET_CHECK, FIRST_X_TOGGLE + GetSetupDifficultyX(), 1);
  Send(MSG_SET_CHECK, FIRST_Y_TOGGLE + GetSetupDifficultyY(), 1);
  const bool tools = gGameSetup.options & SETUP_OPTION_TOOLS;
  Send(MSG_SET_CHECK, SETUP_TOOLS_TOGGLE, tools ? 1 : 0);
  // With the tools option set both groups are hidden on every page. Otherwise pages 10 and 15 show
  // both, and pages 3, 7, 8 and 14 only the difficulty group.
  const bool options = !tools && PageIn({10, 15});
  const bool difficulty = !tools && PageIn({3, 7, 8, 10, 14, 15});
  Send(options ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, SETUP_GROUP_OPTIONS, 1);
  Send(difficulty ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, SETUP_GROUP_DIFFICULTY, 1);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void ShowRevenueLevelTexts() {
  if (!SetupWindow()) return;
  char text[64];
  FormatRevenueLevel(text, sizeof text, gGameSetup.humanRevenueLevel);
  SendText(MSG_SET_CAPTION, SETUP_HUMAN_LEVEL_TEXT, text);
  FormatRevenueLevel(text, sizeof text, gGameSetup.computerRevenueLevel);
  SendText(MSG_SET_CAPTION, SETUP_COMPUTER_LEVEL_TEXT, text);
}

// Posts all four difficulty values together, so the level of the bar that did not move is passed
// on unchanged. A bar other than the human one counts as the computer's.
void RevenueLevelScrolled(ScrollBar* bar, i32 position) {
  if (!bar) return;
  const bool human = bar->rec.id == SETUP_HUMAN_LEVEL_BAR;
  PostLobbyOptions(GetSetupDifficultyX(), GetSetupDifficultyY(), human ? position : gGameSetup.humanRevenueLevel,
                   human ? gGameSetup.computerRevenueLevel : position);
}

void ShowListToggles() {
  if (!SetupWindow()) return;
  // The index within a toggle pair, the inverse of the list toggle: toggle 0 gives 1, which checks
  // 3279 and 3281 and unchecks 3278 and 3280.
  const i32 games = 1 - GetSetupListToggle();
  ++gQuietCount;
  for (i32 first : {SCENARIO_TOGGLE, LOBBY_SCENARIO_TOGGLE}) {
    Send(MSG_SET_CHECK, first + games, 1);
    Send(MSG_SET_CHECK, first + 1 - games, 0);
  }
  --gQuietCount;
}

int ConfirmLeaveSession() {
  const i32 humans = CountHumanPlayers();
  // Nobody else would be left behind, so leaving needs no question.
  if (humans <= 1) return 1;
  WriteLog("MPDisc");
  char others[16], text[512];
  // The text counts the others: with 3 humans it says 2.
  snprintf(others, sizeof others, "%d", humans - 1);
  FormatText(text, sizeof text, GetText(TEXT_LEAVE_SESSION), others);
  // Only the second button keeps the session; any other result returns 1.
  return MessageBox(text, 2, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) != MB_BUTTON_SECOND;
}

void RefreshSeatList() {
  // The cast also yields null for a null control, so this one test covers an unbuilt screen, a
  // missing control and one of another type.
  ListBox* list = dynamic_cast<ListBox*>(Find(SETUP_SEAT_LIST));
  if (!list) return;
  const i32 humans = CountHumanPlayers();
  // This refresh can change the game setup. If the counts break the limits the slots are assigned
  // anew, and if they still do not fit the computer opponents are dropped to 0. It has to precede
  // the loops and the caption below, which read the count.
  if (!FitsPlayerLimits(humans, gGameSetup.opponents)) {
    AssignPlayerSlots(1);
    if (!FitsPlayerLimits(humans, gGameSetup.opponents)) gGameSetup.opponents = 0;
  }
  ++gScreenUpdateLock;
  ++gQuietCount;
  // Remembers the selected row by its value, not its position, because positions shift when the
  // number of humans changes. It must be read before the list is cleared.
  const i32 kept = list->selection >= 0 ? list->GetValue(list->selection) : -1;
  Send(MSG_CLEAR_ITEMS, SETUP_SEAT_LIST);
  // Row texts are empty because DrawSeatRow paints from the value alone: humans are numbered from
  // SETUP_HUMAN_ROW, computers from 0, so computer numbers must stay below SETUP_HUMAN_ROW.
  for (i32 h = 0; h < humans; ++h) Send(MSG_ADD_ITEM, SETUP_SEAT_LIST, reinterpret_cast<intptr_t>(""), h + SETUP_HUMAN_ROW);
  for (i32 c = 0; c < gGameSetup.opponents; ++c) Send(MSG_ADD_ITEM, SETUP_SEAT_LIST, reinterpret_cast<intptr_t>(""), c);
  if (kept >= 0) Send(MSG_SELECT_VALUE, SETUP_SEAT_LIST, kept);
  char count[16];
  snprintf(count, sizeof count, "%d", gGameSetup.opponents);
  SendText(MSG_SET_CAPTION, SETUP_OPPONENTS, count);
  // Run while the lock is still held, after the opponent count is settled.
  RefreshDifficultyControls();
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void DrawSeatRow(i32 listId, i32, const char*, i32 value, i32 x, i32 y, i32 width, i32 height, i32) {
  if (gMeasureOnly || gAnimationPass) return;
  const ListBox* list = dynamic_cast<ListBox*>(Find(listId));
  if (!list) return;
  const bool human = value >= SETUP_HUMAN_ROW;
  // Undoes the numbering of RefreshSeatList: SETUP_HUMAN_ROW + 2 is the human with index 2.
  const i32 index = human ? value - SETUP_HUMAN_ROW : value;
  const i32 seat = FindSeat(human ? 1 : 0, index);
  // Frames this machine's own row. With fewer than two humans the human row is framed without
  // consulting the session index.
  if (human && (CountHumanPlayers() < 2 || index == GetOwnSessionIndex()))
    DrawRectFrame(&gScreen, x, y, width, height, 1, RgbToPixel(14, 21, 14), 0, 0, 0, 0, 0);
  const i32 right = x + width - 1, bottom = y + height - 1;
  DrawRowImage(list, human ? ROW_IMAGE_HUMAN : ROW_IMAGE_COMPUTER, x + ROW_IMAGE_X, y, x, y, right, bottom);
  // In a session a human's row shows the session record, not the personality of its seat.
  if (human && gSessionOpen) {
    DrawSessionColumns(list, index, x, y, width, height);
    return;
  }
  // Stays in place when the player has no seat or the seat's personality number lies beyond the
  // table.
  const char* name = GetText(TEXT_NO_SEAT);
  if (seat >= 0) {
    const i32 personality = gGameSetup.seats[seat].personality;
    if (personality < PERSONALITY_COUNT) name = GetText(gPersonalities[personality].nameText);
  }
  DrawText(list->font, &gScreen, name, x + ROW_NAME_X, y, std::min<i32>(ROW_NAME_WIDTH, width - ROW_NAME_X), height, 0,
           TEXT_LEFT, TEXT_VALIGN_CENTRE, 1, x, y, right, bottom, 1);
}
