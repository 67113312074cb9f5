// Building footprints: the 10 x 10 grid of cell flags and the derivation of
// a type's size and main cell from it. Header-only, so that the table
// generator validates with the very rule the game derives with.
#pragma once

#include "fvn_types.h"

enum FootprintFlag : u16 {
  FOOT_BUILDING = 0x001,
  FOOT_PIER = 0x002,
  FOOT_FREE_A = 0x004,
  FOOT_FREE_B = 0x008,
  FOOT_ENTRANCE = 0x010,
  FOOT_HALL = 0x020,
  FOOT_FIELD = 0x040,
  FOOT_FIELD_BORDER = 0x080,
  FOOT_WATER = 0x100,
  FOOT_ROAD = 0x200,
};

// Flags of the cell dx columns west and dy rows north of the anchor.
inline u16 FootprintCell(const u16 (&grid)[10][10], int dx, int dy) { return grid[9 - dy][9 - dx]; }

struct FootprintShape {
  u8 width, depth;            // 1 + the largest dx, dy of any flagged cell
  u8 mainColumn, mainRow;     // the main cell (see DeriveFootprintShape)
};

// Width and depth over every flagged cell; the main cell is the first centre
// candidate of the box of building and pier cells that is itself such a cell,
// else the last candidate. A grid without such cells gets main cell (0, 0).
inline FootprintShape DeriveFootprintShape(const u16 (&grid)[10][10]) {
  FootprintShape s{0, 0, 0, 0};
  int x0 = 10, y0 = 10, x1 = -1, y1 = -1;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const u16 cell = FootprintCell(grid, x, y);
      if (cell == 0) continue;
      if (x + 1 > s.width) s.width = static_cast<u8>(x + 1);
      if (y + 1 > s.depth) s.depth = static_cast<u8>(y + 1);
      if (cell & (FOOT_BUILDING | FOOT_PIER)) {
        if (x < x0) x0 = x;
        if (y < y0) y0 = y;
        if (x > x1) x1 = x;
        if (y > y1) y1 = y;
      }
    }
  }
  if (x1 < 0) return s;
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const int cx[4] = {x0 + w / 2, x0 + (w - 1) / 2, x0 + w / 2, x0 + (w - 1) / 2};
  const int cy[4] = {y0 + h / 2, y0 + h / 2, y0 + (h - 1) / 2, y0 + (h - 1) / 2};
  int pick = 3;
  for (int i = 0; i < 4; ++i) {
    if (FootprintCell(grid, cx[i], cy[i]) & (FOOT_BUILDING | FOOT_PIER)) {
      pick = i;
      break;
    }
  }
  s.mainColumn = static_cast<u8>(cx[pick]);
  s.mainRow = static_cast<u8>(cy[pick]);
  return s;
}

// The building or pier cell of a footprint anchored at (anchorX, anchorY) on
// a W x H map that view rotation 0..3 draws the building at: the one with
// the largest score, the first scanned (dy, then dx, from 0) on ties. Its
// map cell goes to (x, y); false when the grid has no such cell.
inline bool FindFootprintDepthCell(const u16 (&grid)[10][10], int rotation, int anchorX, int anchorY, int W, int H,
                                   int* x, int* y) {
  int best = -1;
  bool found = false;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx) {
      if (!(FootprintCell(grid, dx, dy) & (FOOT_BUILDING | FOOT_PIER))) continue;
      const int cx = anchorX - dx, cy = anchorY - dy;
      const int score = rotation == 0   ? 1000 * cy + 1001 * cx
                        : rotation == 1 ? 1001 * cy + 1000 * (W - cx)
                        : rotation == 2 ? 1001 * (W - cx) + 1000 * (H - cy)
                                        : 1001 * (H - cy) + 1000 * cx;
      if (!found || score > best) {
        best = score;
        *x = cx, *y = cy;
        found = true;
      }
    }
  return found;
}
