// The city settings dialog of the map editor ("cityset.win"): a place's
// name and kind, the settings of its kind and, on a second page, the share of
// each building kind the place grows (0..200 percent of the normal share),
// with how many of the shared kinds exist at the scenario's start and 30
// years on. The dialog edits the City in place; Cancel restores all its
// bytes.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

struct City;
class ScrollBar;
class Window;

// The city and the window while the dialog runs, else null.
extern City* gCitySettingsCity;
extern Window* gCitySettingsWindow;

// Runs the dialog modally: 1 when closed with OK, 0 with Cancel (the city
// then is exactly as before) or when another runs already.
i32 OpenCitySettings(City* city);
// Builds page 0 (general) or 1 (buildings; a place of kind 2 has none) in
// place of the shown one; also the page list's selection callback.
void ShowCityPage(i32 page, i32 unused);
// The summary line of the buildings page.
void UpdateCityBuildingSummary();
// Copies the shares of another city chosen from a list (text 370 without one)
// and builds the buildings page again.
void CopyCitySharesFromCity();
// The dialog's message procedure.
int HandleCitySettings(Window* window, InputEvent* msg);
// A share row's scroll bar moved: the kind's share is its position.
void ShareMoved(ScrollBar* bar, i32 position);
