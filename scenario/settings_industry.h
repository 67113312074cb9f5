// The scenario settings dialog's industry pages: the building kinds page
// switches kinds 1..48 on and off for the scenario (with the chosen kind's
// icon, first year and cargoes), and the recipe page defines the scenario's
// own recipe, four cargo slots that stand in for one kind's recipe of the
// first set. Both edit the header, so Cancel restores them; their effects
// follow when the dialog closes.
#pragma once

#include "fvn_types.h"

enum : i32 {
  // Building kinds page.
  KINDS_ICON_FRAME = 33520,
  KINDS_ICON = 33521,
  KINDS_LIST_FRAME = 33522,
  KINDS_LIST = 33523,
  KINDS_FIRST_YEAR = 33524,
  KINDS_CARGO = 33527,
  KINDS_ENABLED = 33529,
  KINDS_LISTED = 48,  // kinds 1..48
  // Recipe page, each + slot 0..3.
  RECIPE_HEADING = 33600,
  RECIPE_RATE_MARK = 33601,
  RECIPE_RATE_SPOT = 33605,
  RECIPE_RATE_LABEL = 33609,
  RECIPE_SOURCE_MARK = 33613,
  RECIPE_SOURCE_SPOT = 33617,
  RECIPE_SOURCE_LABEL = 33621,
  RECIPE_RATE_FRAME = 33625,
  RECIPE_RATE = 33629,
  RECIPE_RATE_TEXT = 33633,
  RECIPE_CARGO = 33650,
  RECIPE_SOURCE = 33670,
  RECIPE_SLOTS = 4,
  RECIPE_CARGOES = 45,  // cargoes 0..44 may be made or used
  RECIPE_LOWEST_RATE = 1,
  RECIPE_HIGHEST_RATE = 7,
};

void BuildBuildingKindsPage(i32 x, i32 y, i32 width, i32 height);
void BuildRecipePage(i32 x, i32 y, i32 width, i32 height);
// The kinds list's selection callback and row drawing.
void OnBuildingKindSelected(i32 item, i32 value);
void DrawBuildingKindRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                         i32 selected);
// Shows the four slots as stored, after putting their fixed bytes and limits right.
void RefreshRecipePage();
// The action of a control of these pages (MSG_COMMAND, b the list item's
// value); false for other ids.
bool OnIndustryPagesCommand(i32 id, i32 state, i32 value);
