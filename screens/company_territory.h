// The territory tab of the company book: the map of the territories in one
// of three views with the view buttons on the left pages, and on the right
// pages the list of the top territories (view 0) or the views' legends.
#pragma once

#include "fvn_types.h"

struct Surface;

// Draws page `number` of the tab into the page surface, whose origin lies
// at (pageX, pageY) of the screen, in the content box (left, top, width,
// height); for the selected company.
void DrawCompanyTerritoryPage(Surface* surface, i32 pageX, i32 pageY, i32 number, i32 left, i32 top, i32 width,
                              i32 height);
