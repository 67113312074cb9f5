// The scenario settings dialog's pages of small groups of values: the
// robbers page (the robbery level a game starts from and four named train
// robbers with the year each becomes active; game state, which Cancel keeps),
// the running costs page (a cost level for each power kind of engine and one
// for the houses' output) and the opponents page (how far computer opponents
// expand and the automatic finance level); the last two edit the header.
#pragma once

#include "fvn_types.h"

class ScrollBar;

enum : i32 {
  // Robbers page.
  ROBBERS_LEVEL = 33740,
  ROBBERS_HEADING = 33741,
  ROBBERS_LEVEL_TEXT = 33742,
  ROBBERS_TITLE = 33700,        // + robber
  ROBBERS_NAME_LABEL = 33710,   // + robber
  ROBBERS_NAME_FRAME = 33715,   // + robber
  ROBBERS_NAME = 33720,         // + robber
  ROBBERS_YEAR_FRAME = 33725,   // + robber
  ROBBERS_YEAR = 33730,         // + robber
  ROBBERS_YEAR_LABEL = 33735,   // + robber
  ROBBER_COUNT = 4,
  ROBBER_NAME_LENGTH = 20,
  ROBBERY_LEVELS = 401,         // 0..400
  // Running costs page: row r's label 33751 + 10 r, its radios from 33752 + 10 r,
  // its group 33755 + 10 r; the fourth row (the houses' output) is r = 3.
  COSTS_HEADING = 33750,
  COSTS_LABEL = 33751,
  COSTS_RADIO = 33752,
  COSTS_GROUP = 33755,
  COSTS_ROWS = 4,
  // Opponents page.
  OPPONENTS_HEADING = 33750,
  OPPONENTS_EXPANSION_GROUP = 33786,
  OPPONENTS_EXPANSION_LABEL = 33787,
  OPPONENTS_EXPANSION = 33788,  // + j: expansion level 2 - j
  OPPONENTS_FINANCE_GROUP = 33791,
  OPPONENTS_FINANCE_LABEL = 33792,
  OPPONENTS_FINANCE = 33793,    // + j: finance level j
  RULES_CHOICES = 3,
};

void BuildRobbersPage(i32 x, i32 y, i32 width, i32 height);
void BuildRunningCostsPage(i32 x, i32 y, i32 width, i32 height);
void BuildOpponentsPage(i32 x, i32 y, i32 width, i32 height);
// Change callback of the robbery level bar: stores and shows the level.
void OnRobberyLevelChanged(ScrollBar* bar, i32 position);
// The action of a control of these pages (MSG_COMMAND with the toggle's
// state); false for other ids.
bool OnRulesPagesCommand(i32 id, i32 state);
