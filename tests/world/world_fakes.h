// Recording fakes of the operations the world pools and map cells call in
// other subsystems, and a small world for the tests to stand on.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fvn_types.h"

struct Building;

// Every fake call in order, as "Name:id" (id of the record passed, or the argument).
extern std::vector<std::string> gFakeCalls;
// Rectangles reported through InvalidateMapCells.
struct ReportedRect {
  i32 x0, y0, x1, y1;
  bool operator==(const ReportedRect&) const = default;
};
extern std::vector<ReportedRect> gReportedRects;
// What GetBuildingAtCell answers per cell.
extern std::map<std::pair<i32, i32>, Building*> gFakeBuildingsAt;

// Fresh pools of both makers, a W x H map, empty lists and records of calls.
void MakeTestWorld(i32 width, i32 height);
void DestroyTestWorld();
