/*
 * Builds three pages of the settings dialog and stores what the user changes on them. Each builder
 * adds its controls to the dialog's window and sets them from the stored values: the robbers page
 * from the game state, the other two from the header record. Entries and radios then report
 * through OnRulesPagesCommand, which finds the field from the control id, while the robbery bar
 * reports through its own callback. Edits are stored as they arrive, with no copy to apply later.
 */
#include "scenario/settings_rules.h"

#include <cstdint>
#include <string>

#include "engine/language.h"
#include "engine/strings.h"
#include "gui/dialogs.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_dialog.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  NAME_FRAME = 11,
  YEAR_FRAME = 20,
  BAR_WIDTH = 232,
  FIRST_ROBBER_YEAR = 1800,
  LAST_ROBBER_YEAR = 2100,
  ROBBER_BLOCK_TOP = 90,
  ROBBER_BLOCK_HEIGHT = 80,
  RADIO_CAPTION_X = 28,
};

// The cost level a running-costs row edits: the three power kinds, then the houses.
u8* CostLevel(ScenarioSettings* h, i32 row) {
  // Rows 0 to 2 are array elements and row 3 a separate byte. Page building and command handling
  // both go through this pointer, so they agree on the mapping.
  return row < 3 ? &h->runningCostLevel[row] : &h->houseRateLevel;
}

// Both header pages show the first active seat as the dialog's current one.
void MakeFirstSeatCurrent() {
  const Player* first = GetActivePlayer(0);
  gSettingsEditor.currentPlayer = first ? first->id : 0;
}

void Check(i32 id) {
  if (Window* w = gSettingsEditor.window) w->Send(MSG_SET_CHECK, id, 1, 0);
}

// Year 0 stands for no year and shows as an empty entry, not as a zero.
std::string YearText(u16 year) { return year ? std::to_string(year) : std::string(); }

void ReadRobberName(i32 robber) {
  RobberGang& gang = gGameState.RobberGangs[robber];
  CopyTextBounded(gang.name, GetPageEntryText(ROBBERS_NAME + robber), ROBBER_NAME_LENGTH);
}

// Years before the first a robber may come mean "none"; later ones stop at the last.
void ReadRobberYear(i32 robber) {
  // The lower bound passed is 0, not 1800, so that an early year can reach the test below: 1750
  // becomes 0, while 1800 itself is kept.
  const i64 typed = ReadPageEntry(ROBBERS_YEAR + robber, 0, LAST_ROBBER_YEAR);
  const u16 year = typed < FIRST_ROBBER_YEAR ? 0 : static_cast<u16>(typed);
  gGameState.RobberGangs[robber].firstYear = year;
  // The entry is rewritten with the stored year, so a typed 1750 turns blank.
  SetPageCaption(ROBBERS_YEAR + robber, YearText(year).c_str());
}

}  // namespace

void BuildRobbersPage(i32 x, i32 y, i32 width, i32) {
  Window* w = gSettingsEditor.window;
  if (!w) return;
  AddPageLabel(ROBBERS_HEADING, x, y + 15, width, 16, GetText(2299));
  // The display lies under the bar: its text ends right of it.
  AddPageLabel(ROBBERS_LEVEL_TEXT, x + 15, y + 35, width - 50, 32, "", TEXT_RIGHT);
  AddSlider(w, ROBBERS_LEVEL, x + 35, y + 35, BAR_WIDTH, ROBBERY_LEVELS, 0, nullptr);
  w->Send(MSG_SET_STATUS_TEXT, ROBBERS_LEVEL, reinterpret_cast<intptr_t>(GetText(2300)), 0);
  // A stored level outside 0 to 400 is clamped for display: -5 shows as 0, 500 as 400. The stored
  // value stays as it is until the bar moves.
  const i32 level = gGameState.RobberyLevelTarget < 0                  ? 0
                    : gGameState.RobberyLevelTarget >= ROBBERY_LEVELS ? ROBBERY_LEVELS - 1
                                                                       : gGameState.RobberyLevelTarget;
  w->Send(MSG_SELECT, ROBBERS_LEVEL, level, 0);
  // Attached after the selection above, so that showing the level cannot run the callback and
  // store the clamped value. The caption is therefore set by hand below.
  w->Send(MSG_SET_CHANGE_CALLBACK, ROBBERS_LEVEL, reinterpret_cast<intptr_t>(&OnRobberyLevelChanged), 0);
  SetPageCaption(ROBBERS_LEVEL_TEXT, std::to_string(level).c_str());
  for (i32 e = 0; e < ROBBER_COUNT; ++e) {
    const RobberGang& gang = gGameState.RobberGangs[e];
    const i32 top = y + ROBBER_BLOCK_TOP + ROBBER_BLOCK_HEIGHT * e;
    char title[128];
    FormatText(title, sizeof title, GetText(2301), std::to_string(e + 1).c_str());
    AddPageLabel(ROBBERS_TITLE + e, x + 30, top + 6, width - 60, 16, title);
    AddPageLabel(ROBBERS_NAME_LABEL + e, x + 30, top + 20, 229, 16, GetText(227));
    // A saved name may lack its end: show at most its 20 characters.
    char name[ROBBER_NAME_LENGTH + 1];
    CopyTextBounded(name, gang.name, ROBBER_NAME_LENGTH);
    AddPageEntry(ROBBERS_NAME + e, ROBBERS_NAME_FRAME + e, NAME_FRAME, x + 30, top + 40, x + 34, top + 43, 221, 27,
                 ROBBER_NAME_LENGTH, name, GetText(2302));
    AddPageLabel(ROBBERS_YEAR_LABEL + e, x + 262, top + 20, 115, 16, GetText(2303));
    AddPageEntry(ROBBERS_YEAR + e, ROBBERS_YEAR_FRAME + e, YEAR_FRAME, x + 285, top + 40, x + 289, top + 43, 60, 27,
                 4, YearText(gang.firstYear).c_str(), GetText(2304));
  }
}

void BuildRunningCostsPage(i32 x, i32 y, i32 width, i32) {
  ScenarioSettings* h = gSettingsEditor.record;
  if (!h || !gSettingsEditor.window) return;
  MakeFirstSeatCurrent();
  AddPageLabel(COSTS_HEADING, x, y + 20, width, 16, GetText(2879));
  static const i32 kLabels[COSTS_ROWS] = {2880, 2881, 2882, 2889};
  static const i32 kStatus[COSTS_ROWS] = {2883, 2884, 2885, 2890};
  for (i32 r = 0; r < COSTS_ROWS; ++r) {
    // The first three rows stand 41 apart, at y + 60, 101 and 142; the houses' row is set off from
    // them at 203.
    const i32 top = y + (r < 3 ? 60 + 41 * r : 203);
    AddPageLabel(COSTS_LABEL + 10 * r, x, top, 94, 36, GetText(kLabels[r]));
    for (i32 j = 0; j < RULES_CHOICES; ++j)
      AddPageRadio(COSTS_RADIO + 10 * r + j, COSTS_GROUP + 10 * r, x + 94 + 100 * j, top, 95, 36,
                   GetText(2886 + j), GetText(kStatus[r]), false, RADIO_CAPTION_X);
  }
  for (i32 r = 0; r < COSTS_ROWS; ++r) {
    const u8 level = *CostLevel(h, r);
    // A level above 2 leaves the row with no radio checked, and the byte is kept until one is
    // picked.
    if (level < RULES_CHOICES) Check(COSTS_RADIO + 10 * r + level);
  }
}

void BuildOpponentsPage(i32 x, i32 y, i32 width, i32) {
  ScenarioSettings* h = gSettingsEditor.record;
  if (!h || !gSettingsEditor.window) return;
  MakeFirstSeatCurrent();
  AddPageLabel(OPPONENTS_HEADING, x, y + 20, width, 16, GetText(3407));
  AddPageLabel(OPPONENTS_EXPANSION_LABEL, x, y + 75, 350, 18, GetText(3408));
  AddPageLabel(OPPONENTS_FINANCE_LABEL, x, y + 217, 350, 18, GetText(3409));
  for (i32 j = 0; j < RULES_CHOICES; ++j) {
    AddPageRadio(OPPONENTS_EXPANSION + j, OPPONENTS_EXPANSION_GROUP, x + 34, y + 87 + 30 * j, 310, 36,
                 GetText(3395 + j), GetText(3403 - j), false, RADIO_CAPTION_X);
    AddPageRadio(OPPONENTS_FINANCE + j, OPPONENTS_FINANCE_GROUP, x + 34, y + 229 + 30 * j, 310, 36,
                 GetText(3398 + j), GetText(3404 + j), false, RADIO_CAPTION_X);
  }
  // The expansion radios run from the highest level down: level 2 checks the first, level 0 the
  // last. OnRulesPagesCommand must use the same reversal. The range test comes first because a
  // larger level would give an id outside the group.
  if (h->expansionLevel < RULES_CHOICES) Check(OPPONENTS_EXPANSION + 2 - h->expansionLevel);
  if (h->financeLevel < RULES_CHOICES) Check(OPPONENTS_FINANCE + h->financeLevel);
}

void OnRobberyLevelChanged(ScrollBar*, i32 position) {
  // The lock holds back drawing until the level and its caption agree; UpdateScreen then shows
  // both.
  ++gScreenUpdateLock;
  gGameState.RobberyLevelTarget = position;
  SetPageCaption(ROBBERS_LEVEL_TEXT, std::to_string(position).c_str());
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

bool OnRulesPagesCommand(i32 id, i32 state) {
  ScenarioSettings* h = gSettingsEditor.record;
  // Without a header record the robber entries are refused too, although they store into the game
  // state.
  if (!h) return false;
  if (id >= ROBBERS_NAME && id < ROBBERS_NAME + ROBBER_COUNT) {
    ReadRobberName(id - ROBBERS_NAME);
    return true;
  }
  if (id >= ROBBERS_YEAR && id < ROBBERS_YEAR + ROBBER_COUNT) {
    ReadRobberYear(id - ROBBERS_YEAR);
    return true;
  }
  // A radio reports when it turns on; the one turned off stores nothing.
  for (i32 r = 0; r < COSTS_ROWS; ++r) {
    // Rows are ten ids apart and have three radios, so one row at most matches: 33773 gives 21, 11
    // and then 1, the second choice of row 2.
    const i32 j = id - (COSTS_RADIO + 10 * r);
    if (j < 0 || j >= RULES_CHOICES) continue;
    if (state) *CostLevel(h, r) = static_cast<u8>(j);
    return true;
  }
  if (id >= OPPONENTS_EXPANSION && id < OPPONENTS_EXPANSION + RULES_CHOICES) {
    if (state) h->expansionLevel = static_cast<u8>(2 - (id - OPPONENTS_EXPANSION));
    return true;
  }
  if (id >= OPPONENTS_FINANCE && id < OPPONENTS_FINANCE + RULES_CHOICES) {
    if (state) h->financeLevel = static_cast<u8>(id - OPPONENTS_FINANCE);
    return true;
  }
  return false;
}
