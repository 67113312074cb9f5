// The conversions of older saved games and scenarios, applied by the loader.
#include "world/saved_game_versions.h"
#include "world/saved_game.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "scenario/condition.h"
#include "scenario/scenario_event.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/managers.h"
#include "sim/station_improvements.h"
#include "sim/train_stops.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace saved_game {
namespace {

// Old terrain tile numbers: the first old tile of each class, in order
// (tables A, files up to 9020, and B, 9021..9025), and the old water class.
struct OldTileTable {
  const i32* starts;
  i32 count;
  i32 limit;  // tiles from here on are class 0
  i32 water;
};
const i32 kTableA[] = {0, 27, 49, 71, 108, 142, 179, 216, 251, 272, 303, 334, 365, 389, 407};
const i32 kTableB[] = {0, 31, 57, 83, 124, 162, 203, 244, 283, 308, 343, 378, 413, 441, 465, 489, 513, 537, 559};
const OldTileTable kOldTilesA = {kTableA, 14, 407, 13};
const OldTileTable kOldTilesB = {kTableB, 18, 559, 17};

// The class an old tile number stood for (water as 18).
i32 OldTileClass(const OldTileTable& table, i32 tile) {
  if (tile >= table.limit) return 0;
  i32 c = 0;
  while (c + 1 < table.count && tile >= table.starts[c + 1]) ++c;
  return c == table.water ? TERRAIN_WATER : c;
}

// Moves bytes [from, from + n) of src to dst + to.
void Move(u8* dst, i32 to, const u8* src, i32 from, i32 n) { memcpy(dst + to, src + from, static_cast<size_t>(n)); }

// The event of an id in use (below the capacity, free bit clear), else null.
ScenarioEvent* EventInUse(i32 id) { return GetScenarioEvent(id); }

u8 EventByte(const ScenarioEvent* e, i32 offset) { return reinterpret_cast<const u8*>(e)[offset]; }
i32 EventI32(const ScenarioEvent* e, i32 offset) { return I32At(e, offset); }
void SetEventI32(ScenarioEvent* e, i32 offset, i32 value) { memcpy(reinterpret_cast<u8*>(e) + offset, &value, 4); }

// The rules in force are newer than version n. One human player plays by
// this program's rules, which are newer than every n a repair names, so the
// rules version alone decides.
bool RulesAbove(i32 n) { return GetRulesVersion() > n; }

}  // namespace

// The record size a pool block of file version v holds (0: the current one).
int OlderRecordSize(int p, i32 v) {
  switch (p) {
    case P_STATION: return v <= 9021 ? 923 : 0;
    case P_PLAYER: return v <= 9024 ? 1244 : 0;
    case P_COMPANY: return v <= 9021 ? 6508 : v <= 9024 ? 19948 : 0;
    case P_CARGO: return v <= 9027 ? 17 : 0;
    case P_TRAIN: return v <= 9029 ? 323 : 0;
    case P_CITY: return v <= 9024 ? 150 : 0;
    case P_TERRITORY: return v <= 9024 ? 634 : 0;
    default: return 0;
  }
}

// Widens the records of an older block in place (each record starts with the
// old bytes, the rest zero).
void ConvertOlderRecords(RecordPool* pool, int p, i32 v) {
  const i32 size = pool->GetRecordSize();
  std::vector<u8> old(static_cast<size_t>(size));
  for (const int id : pool->UsedIds()) {
    u8* r = static_cast<u8*>(pool->Get(id));
    memcpy(old.data(), r, old.size());
    switch (p) {
      case P_STATION:
        if (v <= 9021) {
          memset(r + 97, 0, 1223 - 97);
          memcpy(r + 1197, old.data() + 897, 15);
        }
        if (v <= 9028) memset(r + 1214, 0, 2);
        break;
      case P_PLAYER:
        if (v <= 9024) {
          memset(r + 1165, 0, 1398 - 1165);
          memcpy(r + 1319, old.data() + 1165, 1244 - 1165);
        }
        break;
      case P_COMPANY:
        if (v <= 9021) {
          memset(r + 991, 0, 20102 - 991);
          memcpy(r + 16767, old.data() + 3327, 6508 - 3327);
          for (i32 k = 0; k < 32; ++k) memcpy(r + 991 + 493 * k, old.data() + 991 + 73 * k, 5);
          memcpy(old.data(), r, old.size());
        }
        if (v <= 9024) {
          memset(r + 976, 0, 20102 - 976);
          memcpy(r + 1130, old.data() + 976, 19948 - 976);
        }
        break;
      case P_TRAIN:
        if (v <= 9029) {
          memset(r + 323, 0, 10);
          r[252] = 0;
          r[243] = 1;
        }
        break;
      case P_BUILDING:
        if (v <= 9015 && r[82] == 4) r[82] = 3;
        break;
      case P_CITY:
        if (v <= 9015 && r[17] == 4) r[17] = 3;
        break;
      default:
        break;  // the others widen with zeros
    }
  }
}

void ConvertOldTrainStop(u8 (&old)[SAVE_OLD_STOP_BYTES], i32 v, TrainStop* stop) {
  old[3] &= static_cast<u8>(~8);
  if (v <= 9020)
    for (int k = 4; k < SAVE_OLD_STOP_BYTES; ++k) old[k] = old[k] == ' ' ? ',' : old[k] == '!' ? '-' : old[k];
  memset(static_cast<void*>(stop), 0, sizeof *stop);
  memcpy(static_cast<void*>(stop), old, SAVE_OLD_STOP_BYTES);
}

void ConvertOldTerrainTiles(u8* cells, size_t cellBytes, i32 v) {
  if (v > SAVE_LAST_OLD_TILES_VERSION) return;
  const OldTileTable& table = v <= 9020 ? kOldTilesA : kOldTilesB;
  for (size_t i = 0; i < cellBytes; i += SAVE_CELL_BYTES) {
    u16 terrain = static_cast<u16>(cells[i] | (cells[i + 1] << 8));
    const i32 c = OldTileClass(table, terrain >> TERRAIN_TILE_SHIFT);
    terrain = static_cast<u16>((terrain & 63) | (gTerrainClasses[c].firstPlainTile << TERRAIN_TILE_SHIFT));
    cells[i] = static_cast<u8>(terrain);
    cells[i + 1] = static_cast<u8>(terrain >> 8);
  }
}

// The game-state block of an older layout, converted to the current one.
bool ReadGameState(SaveStream* in, i32 v, GameState* state) {
  if (v > 9030) return in->Read(state, sizeof *state);
  std::vector<u8> a(10696, 0), c(14795, 0), b(14964, 0);
  if (v <= 9022) {
    if (!in->Read(a.data(), 10696)) return false;
    Move(c.data(), 0, a.data(), 0, 10696);
    Move(c.data(), 235, a.data(), 223, 429 - 223 + 1);
    Move(c.data(), 486, a.data(), 462, 10559 - 462 + 1);
    Move(c.data(), 14148, a.data(), 10025, 10559 - 10025 + 1);
    memset(&c[1217], 0, 4);
    memset(&c[221], 0, 12);
    memset(&c[474], 0, 12);
  } else if (v <= 9024) {
    if (!in->Read(c.data(), 14795)) return false;
  }
  if (v <= 9024) {
    Move(b.data(), 0, c.data(), 0, 14795);
    Move(b.data(), 288, c.data(), 273, 14794 - 273 + 1);
    Move(b.data(), 1386, c.data(), 1217, 14794 - 1217 + 1);
    memset(&b[273], 0, 15);
    memset(&b[1232], 0, 1385 - 1232 + 1);
  } else if (!in->Read(b.data(), 14964)) {
    return false;
  }
  u8* g = reinterpret_cast<u8*>(state);
  Move(g, 0, b.data(), 0, 14964);
  Move(g, 222, b.data(), 174, 14851 - 174 + 1);
  Move(g, 14900, b.data(), 14848, 4);
  g[14889] &= static_cast<u8>(~8);
  memset(g + 222, 0, 4);
  return true;
}

// Files up to 9014: a station building's value, from its size and the
// prices of its improvements.
void SetOldStationValues() {
  for (const int id : gStationPool->OrderIds()) {
    const u8* station = reinterpret_cast<const u8*>(GetStation(id));
    if (!station || I32At(station, 69)) continue;
    u8* building = reinterpret_cast<u8*>(GetBuilding(I32At(station, 4)));
    if (!building) continue;
    i32 value = station[8] == 0 ? 50000 : station[8] == 1 ? 100000 : 200000;
    const u32 bits = static_cast<u32>(I32At(station, 73));
    for (i32 b = 3; b < kStationImprovementTypeCount; ++b)
      if (bits & (1u << b)) value += GetStationImprovementType(b)->price;
    memcpy(building + 153, &value, 4);
  }
}

// Files up to 9011: the managers' employers, the founding minute and the
// cities' likings as later versions keep them.
void ConvertVersion9011() {
  for (i32 n = 0; n < gCompanyPool->GetCount(); ++n) {
    Company* company = GetCompanyByIndex(n);
    if (!company) continue;
    if (company->foundingMinute == 0) company->foundingMinute = YearsToMinutes(company->foundingYear);
    const i32 manager = company->manager;
    if (manager >= 0 && manager < MANAGER_ROWS) gGameState.gManagerOwner[manager] = reinterpret_cast<const u8*>(company)[0];
  }
  for (i32 n = 0; n < gCityPool->GetCount(); ++n) {
    u8* city = reinterpret_cast<u8*>(GetCityByIndex(n));
    if (!city) continue;
    for (i32 k = 0; k < CITY_KIND_COUNT; ++k) {
      u8* at = city + offsetof(City, liking) + 2 * k;
      const i32 divisor = std::max(1, gBuildingKinds[k].likingDivisor);
      const i32 value = std::min(200, (at[0] | (at[1] << 8)) * 100 / divisor);
      at[0] = static_cast<u8>(value);
      at[1] = static_cast<u8>(value >> 8);
    }
  }
}

// Files up to 9013: each active company's two manager candidates.
void PickOldManagerCandidates() {
  for (i32 i = 0; i < gGameState.gActiveCompanies.count && i < MAX_ACTIVE_COMPANIES; ++i) {
    Company* company = GetCompany(gGameState.gActiveCompanies.ids[i]);
    if (!company) continue;
    company->managerCandidate1 = PickManagerCandidate(company, -1);
    company->managerCandidate2 = PickManagerCandidate(company, -1);
  }
}

// The built-in campaign maps whose events need other conditions.
void RepairBuiltInMaps() {
  // The repairs' own conditions compile; a scratch buffer takes the message.
  char message[CONDITION_MESSAGE_BYTES];
  auto compile = [&](ScenarioEvent* event, const char* text) {
    if (event) CompileEventCondition(event, text, message, sizeof message);
  };
  const i32 w = gMapWidth, h = gMapHeight, year = gGameState.Date.year;
  const i32 players = gGameState.gActivePlayers.count, companies = gGameState.gActiveCompanies.count;
  if (w == 350 && h == 350 && RulesAbove(9003) && players == 3 && companies == 3 && year == 1850) {
    ScenarioEvent* e = EventInUse(28);
    if (e && EventI32(e, 36) && !EventI32(e, 60) && EventByte(e, 150)) SetEventI32(e, 72, 0);
  }
  if (w == 400 && h == 300 && RulesAbove(9003) && players == 5 && year == 1860) {
    const i32 ids[5] = {24, 1, 2, 3, 14};
    bool all = true;
    for (i32 id : ids) all = all && EventInUse(id);
    if (all && EventByte(EventInUse(24), 349) == 100) {
      static const char* const kTexts[5] = {
          "CompanyIndustryProfitsLastYear>=1000000",
          "GameYear<=1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
          "CompanyIndustryProfitsLastYear>=1000000)",
          "GameYear>1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
          "CompanyIndustryProfitsLastYear>=1000000)",
          "GameYear=1886 and CompanyIndustryInvestments>=10000000",
          "GameYear>=1886"};
      for (i32 k = 0; k < 5; ++k) {
        compile(EventInUse(ids[k]), kTexts[k]);
        SetEventI32(EventInUse(ids[k]), 52, 0);
      }
    }
  }
  if (w == 500 && h == 500 && RulesAbove(9003) && gCityPool->GetCount() == 203) {
    const City* first = GetCityByIndex(0);
    ScenarioEvent* e = EventInUse(4);
    if (first && e && (reinterpret_cast<const u8*>(first)[4] | (reinterpret_cast<const u8*>(first)[5] << 8)) == 237 && EventI32(e, 4) == 11) {
      SetEventI32(e, 72, 1);
      SetEventI32(e, 76, 1);
    }
  }
  if (w == 300 && h == 300 && RulesAbove(9004) && players == 1 && companies == 1 && year == 1847) {
    ScenarioEvent* e14 = EventInUse(14);
    City* city = GetCity(84);
    if (e14 && EventI32(e14, 36) && EventI32(e14, 60) && EventByte(e14, 105) == 239 && EventInUse(7) && city) {
      reinterpret_cast<u8*>(e14)[105] = 17;
      compile(EventInUse(7),
                            "TerritoryConnectedToCity(96) and TerritoryId=2 and (TerritoryConnectedToCity(9))=FALSE "
                            "and GameYear<=1853");
      reinterpret_cast<u8*>(city)[45] = 0;
    }
  }
  if (w == 360 && h == 350 && CountHumanPlayers() == 1 && players == 1 && year == 1960) {
    ScenarioEvent* e2 = EventInUse(2);
    ScenarioEvent* e18 = EventInUse(18);
    if (e2 && EventI32(e2, 36) && EventI32(e2, 60) && e18 && EventByte(e18, 195) == 20)
      compile(e2,
                            "GameYear<=1980 and GameVariable1>=4 and CompanyAverageSpeedLifetime>=60 and "
                            "CompanyBookValue>=10000000 and PlayerNetWorth>=5000000 and "
                            "CompanyTypeLoadsHauledLifetime(0)>=200");
  }
  if (w == 275 && h == 275 && RulesAbove(9008) && players == 4 && companies == 4 && year == 1957) {
    ScenarioEvent* e23 = EventInUse(23);
    if (e23 && EventI32(e23, 36) && EventI32(e23, 60) && EventByte(e23, 117) == 10 && EventByte(e23, 121) == 10 &&
        EventInUse(2) && EventInUse(3) && EventInUse(4)) {
      static const char* const kTexts[3] = {
          "GameYear<=1972 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000",
          "GameYear<=1977 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000",
          "GameYear<=1982 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"};
      for (i32 k = 0; k < 3; ++k) compile(EventInUse(2 + k), kTexts[k]);
    }
  }
}

}  // namespace saved_game
