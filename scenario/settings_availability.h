// The scenario settings dialog's four availability pages, one family: which
// game features the scenario forbids, which engine models can be bought,
// which managers can be hired and which personalities computer opponents may
// take. Each is a scrolling list with a check box on every visible row (the
// list makes and removes the boxes as rows scroll in and out), a count of
// the checked items and a note; the engine and personality pages add three
// presets. Features, engines and managers are game state, which Cancel
// keeps; the personalities are in the header, which Cancel restores.
#pragma once

#include "fvn_types.h"

class ListBox;

enum : i32 {
  AVAIL_FEATURE_LIST = 33578,
  AVAIL_ENGINE_LIST = 33581,
  AVAIL_ENGINE_PRESET = 33584,       // + preset 0..2
  AVAIL_MANAGER_LIST = 33587,
  AVAIL_PERSONALITY_LIST = 33590,
  AVAIL_PERSONALITY_PRESET = 33593,  // + preset 0..2
  AVAIL_PRESETS = 3,
};

void BuildFeaturesPage(i32 x, i32 y, i32 width, i32 height);
void BuildEnginesPage(i32 x, i32 y, i32 width, i32 height);
void BuildManagersPage(i32 x, i32 y, i32 width, i32 height);
void BuildPersonalitiesPage(i32 x, i32 y, i32 width, i32 height);
// Each refills its list when `fill` is set, sets the shown boxes from the
// stored flags (not the features') and shows the count.
void RefreshFeatureList(i32 fill);
void RefreshEngineList(i32 fill);
void RefreshManagerList(i32 fill);
void RefreshPersonalityList(i32 fill);
// The lists' row callbacks: a row's check box made, removed, and its name drawn.
void CreateAvailabilityToggle(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 width, i32 height);
void ReleaseAvailabilityToggle(ListBox* list, i32 item, i32 value);
void DrawAvailabilityRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                         i32 selected);
// A row's check box reported its new state (MSG_COMMAND): stores it (a
// checked feature is forbidden) and refreshes the page; false for other ids.
bool OnAvailabilityToggle(i32 id, i32 state);
// A click on a preset button; false for other ids.
bool OnAvailabilityPreset(i32 id);
// The text number of row k's name on the page of that list (0 for none).
i32 AvailabilityRowText(i32 listId, i32 k);
