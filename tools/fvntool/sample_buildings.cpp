// The building picture banks of the sample set: one "bl" bank per building
// type code, view rotation and (for stations) style, named as the game names
// them, made by walking the game's own type table. Each picture is the
// type's scene (sample_building_art.h) anchored at the middle of the cell
// the map draws it at in that rotation, over the shadow it casts.
//
// Pictures that the view makes the same are drawn once: a station of
// orientation o seen in rotation r is, where their cells agree, the station
// of orientation o - 2r seen in rotation 0, and the port banks hold the four port orientations as the
// view sees them, so the rotations' banks are equal (the pack stores equal
// banks once).
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "engine/image_encode.h"
#include "mapview/map_objects.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_building_art.h"
#include "world/footprint.h"
#include "world/projection.h"
#include "world/world_tables.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures
constexpr float kCell = 64;
constexpr int kStationTypes = 24, kPortFirstType = 84;
constexpr int kDrawnLevels = 3;  // zooms 7, 6 and 5; the coarser ones shrink zoom 5's pictures

// The entries of the type's banks in the styles given (which share their
// shapes: drawn once, coloured for each): the type's picture, in parts where
// the map draws parts (the four of a large station, each sorted at its own cell).
std::vector<std::vector<ImageEntrySource>> TypeEntries(int type, const std::vector<int>& styles, int rotation,
                                                       const ArtPalette& palette) {
  float mx, my;
  BuildingDepthCellMiddle(type, rotation, &mx, &my);
  const ArtPlace toDepthCell{-mx, -my, 0};
  const ArtScene first = BuildingScene(type, styles[0]).scene.Placed(toDepthCell);
  const BuildingType& t = kBuildingTypesSource[type];
  const bool parts = t.kind == 0 && t.stationSizeClass == 2;
  // What each pixel saw is kept only when the drawing is coloured again or cut.
  ArtSight sight;
  if (styles.size() > 1 || parts) sight = first.See(rotation);
  else sight.picture = first.Picture(rotation);
  const ArtPicture shadow = first.Shadow(rotation);
  i32 sx = 0, sy = 0;
  GetStationPartStep(rotation, type, &sx, &sy);
  std::vector<std::vector<ImageEntrySource>> banks;
  for (int style : styles) {
    ArtPicture picture = style != styles[0] ? sight.Recoloured(BuildingScene(type, style).scene)
                                            : (styles.size() == 1 ? std::move(sight.picture) : sight.picture);
    std::vector<ArtPicture> pieces;
    if (parts) {
      // Part i holds what lies nearest the cell i steps from the depth cell
      // along the station's row.
      pieces = sight.Regions(picture, 4, [&](float x, float y) {
        const float along = (x * static_cast<float>(sx) + y * static_cast<float>(sy)) / kCell;
        return std::max(0, std::min(3, static_cast<int>(std::lround(along))));
      });
    } else {
      pieces.push_back(std::move(picture));
    }
    std::vector<ImageEntrySource> entries;
    for (size_t i = 0; i < pieces.size(); ++i) {
      ArtSprite sprite;
      sprite.levels = kDrawnLevels;
      sprite.frames.push_back(std::move(pieces[i]));
      if (i == 0) sprite.shadow = shadow;
      entries.push_back(ArtSpriteEntry(std::move(sprite), palette, kMapPaletteSet));
    }
    banks.push_back(std::move(entries));
  }
  return banks;
}

// A type's cells as the view sees them in a rotation: each cell's offset from
// the depth cell, turned with the view, and its flags; then the step between
// a large station's parts, turned alike. Two (type, rotation) pairs of equal
// cells show the same picture.
std::vector<std::tuple<int, int, int>> SeenFootprint(int type, int rotation) {
  constexpr int kMiddle = 250;
  const BuildingType& t = kBuildingTypesSource[type];
  int cx = kMiddle, cy = kMiddle;
  FindFootprintDepthCell(t.footprint, rotation, kMiddle, kMiddle, 2 * kMiddle, 2 * kMiddle, &cx, &cy);
  auto turned = [rotation](int u, int v) {
    for (int q = 0; q < rotation; ++q) std::tie(u, v) = std::make_tuple(v, -u);
    return std::make_pair(u, v);
  };
  std::vector<std::tuple<int, int, int>> cells;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx)
      if (const u16 flags = FootprintCell(t.footprint, dx, dy)) {
        const auto [u, v] = turned(kMiddle - dx - cx, kMiddle - dy - cy);
        cells.emplace_back(u, v, flags);
      }
  std::sort(cells.begin(), cells.end());
  i32 sx = 0, sy = 0;
  GetStationPartStep(rotation, type, &sx, &sy);
  const auto [su, sv] = turned(sx, sy);
  cells.emplace_back(su, sv, -1);
  return cells;
}

// The port bank: for each port orientation p' as the view sees it, the land
// buildings (entry 2 p') and the quay with its ship (2 p' + 1), both at the
// depth cell.
std::vector<ImageEntrySource> PortEntries(const ArtPalette& palette) {
  std::vector<ImageEntrySource> entries;
  for (int p = 0; p < kPortLayoutCount; ++p) {
    const int type = kPortFirstType + p;
    float mx, my;
    BuildingDepthCellMiddle(type, 0, &mx, &my);
    const ArtScene scene = BuildingScene(type, 0).scene.Placed({-mx, -my, 0});
    const BuildingType& t = kBuildingTypesSource[type];
    const std::vector<ArtPicture> parts = scene.DrawRegions(0, 2, [&](float x, float y) {
      const int dx = static_cast<int>(std::lround(-(x + mx) / kCell)), dy = static_cast<int>(std::lround(-(y + my) / kCell));
      const bool land = dx >= 0 && dy >= 0 && dx < 10 && dy < 10 && (FootprintCell(t.footprint, dx, dy) & FOOT_BUILDING);
      return land ? 0 : 1;
    });
    const ArtPicture shadow = scene.Shadow(0);
    for (int part = 0; part < 2; ++part) {
      ArtSprite sprite;
      sprite.levels = kDrawnLevels;
      sprite.frames.push_back(parts[static_cast<size_t>(part)]);
      if (part == 0) sprite.shadow = shadow;
      entries.push_back(ArtSpriteEntry(std::move(sprite), palette, kMapPaletteSet));
    }
  }
  return entries;
}


}  // namespace

// buildingbanks PALETTE: every "bl" bank LoadBuildingImages and ReloadRotationImages ask for.
bool MakeBuildingBanks(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items, SampleWork* work,
                       std::string* error) {
  if (!CheckSampleArgCount(row, 1, 1, "PALETTE", error)) return false;
  const ArtPalette* palette;
  if (!LoadArtPalette(context, row.args[0], &palette, error)) return false;
  DeriveWorldTables();
  // Every bank, and the picture it shows: each distinct picture is drawn once.
  using Picture = std::tuple<int, int, int>;  // type (-1: the port bank), style, rotation
  auto pictures = std::make_shared<std::vector<Picture>>();
  auto pictureOfItem = std::make_shared<std::vector<size_t>>();
  std::map<Picture, size_t> known;
  std::set<std::string> made;
  for (int type = 0; type < kBuildingTypeCount; ++type) {
    const BuildingType& t = kBuildingTypesSource[type];
    for (int style = 0; style < (t.kind == 0 ? kBuildingStyleCount : 1); ++style)
      for (int r = 0; r < 4; ++r) {
        char name[32];
        FormatBuildingBankName(name, sizeof name, 'l', r, type, style);
        if (!made.insert(name).second) continue;  // types sharing a code share its banks
        Picture picture{type, style, r};
        if (type < kStationTypes) {
          // Seen from rotation r the station lies as one turned 2r back seen
          // from rotation 0, when their cells agree (not all orientations'
          // footprints are turnings of one another).
          const int turnedBack = type / 8 * 8 + ((type % 8 - 2 * r) % 8 + 8) % 8;
          if (SeenFootprint(type, r) == SeenFootprint(turnedBack, 0)) picture = {turnedBack, style, 0};
        } else if (t.portOrientation) {
          picture = {-1, 0, 0};
        }
        const auto found = known.emplace(picture, pictures->size());
        if (found.second) pictures->push_back(picture);
        items->push_back({name, ""});
        pictureOfItem->push_back(found.first->second);
      }
  }
  // One job a drawing: the pictures of station styles that share their
  // shapes are coloured from one drawing.
  auto jobs = std::make_shared<std::vector<std::vector<size_t>>>();
  std::map<std::tuple<int, int, int>, size_t> jobOf;  // type, family, rotation
  for (size_t n = 0; n < pictures->size(); ++n) {
    const auto [type, style, rotation] = (*pictures)[n];
    const auto key = std::make_tuple(type, type >= 0 && type < kStationTypes ? StationFamily(style) : 0, rotation);
    const auto found = jobOf.emplace(key, jobs->size());
    if (found.second) jobs->emplace_back();
    (*jobs)[found.first->second].push_back(n);
  }
  *work = [palette, pictures, pictureOfItem, jobs](const std::atomic<bool>& stop, std::vector<SampleItem>* items,
                                                   std::string* error) {
    std::vector<std::string> bytes(pictures->size()), errors(pictures->size());
    ArtParallel(static_cast<int>(jobs->size()), [&](int job) {
      if (stop) return;
      const std::vector<size_t>& members = (*jobs)[static_cast<size_t>(job)];
      const auto [type, style, rotation] = (*pictures)[members[0]];
      std::vector<std::vector<ImageEntrySource>> banks;
      if (type < 0) {
        banks.push_back(PortEntries(*palette));
      } else {
        std::vector<int> styles;
        for (size_t n : members) styles.push_back(std::get<1>((*pictures)[n]));
        banks = TypeEntries(type, styles, rotation, *palette);
      }
      for (size_t k = 0; k < members.size(); ++k) ArtEncodeBank(banks[k], &bytes[members[k]], &errors[members[k]]);
    });
    if (stop) return *error = "stopped", false;
    for (const std::string& e : errors)
      if (!e.empty()) return *error = e, false;
    for (size_t i = 0; i < items->size(); ++i) (*items)[i].bytes = bytes[(*pictureOfItem)[i]];
    return true;
  };
  return true;
}
