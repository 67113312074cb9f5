// Saved games of the older layouts: their moves on loading, the fields the
// newer versions added, and the built-in repairs of known maps.
#include "world/saved_game_fixture.h"

namespace {

// A test-side writer of the older layouts, with sentinels where the reader
// moves bytes.
struct OldFile {
  i32 v;
  Bytes out;
  void Add(const void* data, size_t n) {
    const u8* p = static_cast<const u8*>(data);
    out.insert(out.end(), p, p + n);
  }
  void AddI32(i32 x) { Add(&x, 4); }
  // A pool block: records of `size` bytes, each filled by fill(record, index).
  void AddPool(RecordPool** pool, i32 size, i32 count, const std::function<void(u8*, i32)>& fill) {
    const WorldPoolRow& row = RowOf(pool);
    RecordPool p(size, row.initialSlots, row.growth, row.typeId, row.ordered, 0);
    for (i32 i = 0; i < count; ++i) {
      Bytes record(static_cast<size_t>(size), 0);
      fill(record.data(), i);
      p.Add(record.data());
    }
    const Bytes block = SavePoolBytes(p);
    out.insert(out.end(), block.begin(), block.end());
  }
};

u8 Sentinel(i32 i) { return static_cast<u8>(i * 7 + 3); }

// Where a byte of the current game-state block lies in the block of a file
// of version v (the regions the reader moves whole; -1 for bytes it makes).
i32 OldStateOffset(i32 v, i32 at) {
  if (v > 9030) return at;
  if (at < 222 || at > 14899) return -1;
  at -= 222 - 174;  // B
  if (v > 9024) return at;
  if (at >= 1386) at -= 1386 - 1217;
  else if (at >= 288 && at < 1232) at -= 288 - 273;
  else if (at >= 273) return -1;
  if (v > 9022) return at;  // C
  if (at >= 14148 && at <= 14682) return at - (14148 - 10025);
  if (at >= 486 && at <= 10583) return at - (486 - 462);
  if (at >= 235 && at <= 441) return at - (235 - 223);
  return at < 221 ? at : -1;  // A
}

// Kinds whose liking the old-file writer sets, with the value it writes.
constexpr i32 kOldLikingKinds[4] = {0, 1, 2, 5};
constexpr u16 kOldLikings[4] = {3, 60, 100, 55};

// A file of version v with one record of each pool, sentinels where the reader
// moves bytes, and `companies` active companies: company i employs manager i
// (files after 9011 say so in the game state), was founded in 1840 + i, and
// only the odd ones keep a founding minute.
// The train path of an old file: two steps, each field in its own array.
constexpr u16 kOldPathX[2] = {1, 2}, kOldPathY[2] = {0, 1}, kOldPathFlags[2] = {0x101, 0x202};
constexpr u8 kOldPathEntry[2] = {2, 6}, kOldPathExit[2] = {3, 5};

Bytes WriteOldFile(i32 v, i32 oldTile, i32 companies = 1) {
  OldFile f{v, {}};
  const i32 w = 3, h = 2;
  Bytes header(v > 9024 ? 35214 : 34707, 0);
  Put32(&header, 0, static_cast<u32>(v));
  memcpy(&header[4], "Old", 3);
  header[561] = w;
  header[563] = h;
  header[565] = 7;
  for (i32 k = 0; k < 38 && v <= 9024; ++k) header[34197 + 9 * k] = static_cast<u8>(k + 1);
  f.Add(header.data(), header.size());
  if (v > 9012) {
    Bytes options(134, 0);
    options[100] = 0x5A;
    f.Add(options.data(), options.size());
  }
  Bytes view(64, 0);
  Put32(&view, 28, w);
  Put32(&view, 32, h);
  f.Add(view.data(), view.size());
  Bytes state(v > 9024 ? 14964 : v > 9022 ? 14795 : 10696, 0);
  for (i32 i = 2000; i < 4000; ++i) state[static_cast<size_t>(i)] = Sentinel(i);
  const i32 active = OldStateOffset(v, offsetof(GameState, gActiveCompanies));
  Put32(&state, static_cast<size_t>(active), static_cast<u32>(companies));
  for (i32 i = 0; i < companies; ++i) state[static_cast<size_t>(active + 4 + 2 * i)] = static_cast<u8>(i + 1);
  // The managers' employers: files after 9011 keep them.
  for (i32 i = 0; i < companies && v > 9011; ++i)
    state[static_cast<size_t>(OldStateOffset(v, offsetof(GameState, gManagerOwner) + i))] = static_cast<u8>(i + 1);
  f.Add(state.data(), state.size());
  Bytes setup(182, 0);
  f.Add(setup.data(), setup.size());
  for (i32 i = 0; i < w * h; ++i) {
    u8 cell[10] = {};
    const u16 terrain = static_cast<u16>(oldTile << 6);
    memcpy(cell, &terrain, 2);
    f.Add(cell, 10);
  }
  Bytes heights(static_cast<size_t>((w + 1) * (h + 1) * 2), 0);
  f.Add(heights.data(), heights.size());
  auto none = [](u8*, i32) {};
  f.AddPool(&gCellObjectPool, 7, 0, none);
  f.AddPool(&gStationPool, v <= 9021 ? 923 : 1223, 1, [](u8* r, i32) {
    r[4] = 1;  // building 1
    r[8] = 1;  // medium
    const i32 bits = (1 << 3) | (1 << 21);  // TELEP, ROUND
    memcpy(r + 73, &bits, 4);
    r[10] = 1;
    r[14] = 1;
    for (i32 i = 897; i < 912; ++i) r[i] = Sentinel(i);
  });
  f.AddPool(&gPlayerPool, v <= 9024 ? 1244 : 1398, 1, [](u8* r, i32) { r[1200] = 0x77; });
  f.AddPool(&gCompanyPool, v <= 9021 ? 6508 : v <= 9024 ? 19948 : 20102, companies, [v](u8* r, i32 i) {
    r[0] = static_cast<u8>(i + 1);
    Bytes fields(16, 0);
    Put32(&fields, 0, static_cast<u32>(i));         // manager
    Put32(&fields, 12, static_cast<u32>(1840 + i));  // founding year
    memcpy(r + 316, fields.data(), fields.size());
    const i32 minute = i % 2 ? 12345 : 0;
    memcpy(r + (v <= 9021 ? 3394 : v <= 9024 ? 16834 : 16988), &minute, 4);
    if (i) return;
    r[991] = 9;
    if (v <= 9021) {
      r[991 + 73] = 8;
      r[4000] = 0x66;
    } else {
      r[5000] = 0x55;
    }
  });
  f.AddPool(&gTrainCarPool, 79, 0, none);
  f.AddPool(&gBuildingPool, 159, 1, [](u8* r, i32) {
    r[6] = 1;
    r[7] = 1;
    r[34] = 1;
    r[36] = 1;
  });
  f.AddPool(&gSmokePuffPool, 35, 0, none);
  f.AddPool(&gCatchmentLinkPool, 14, 0, none);
  f.AddPool(&gCargoLoadPool, v <= 9027 ? 17 : 21, 1, [](u8* r, i32) { r[0] = 3; });
  f.AddPool(&gTrackOccupantPool, 5, 0, none);
  f.AddPool(&gTrackPiecePool, 36, 0, none);
  f.AddPool(&gTrainPool, v <= 9029 ? 323 : 333, 1, [](u8* r, i32) {
    r[59] = 1;  // one stop
    const i32 capacity = 2, allocated = 1;
    memcpy(r + 89, &capacity, 4);
    memcpy(r + 101, &allocated, 4);
    r[252] = 9;
    r[243] = 0;
  });
  f.AddPool(&gCityPool, v <= 9024 ? 150 : 180, 1, [](u8* r, i32) {
    for (i32 k = 0; k < 4; ++k) memcpy(r + 74 + 2 * kOldLikingKinds[k], &kOldLikings[k], 2);
    r[149] = 0x44;
  });
  f.AddPool(&gTerritoryPool, v <= 9024 ? 634 : 788, 1, [](u8* r, i32) { r[633] = 0x33; });
  f.AddPool(&gSavedGroundPool, 7, 0, none);
  // The train's stop and path.
  const u8 stop[14] = {1, 0, 2, 0x0F, ' ', '!', 'a', 127, 127, 127, 9, 0, 9, 0};
  f.Add(stop, v > 9030 ? 14 : 10);
  f.Add(kOldPathX, 4);
  f.Add(kOldPathY, 4);
  f.Add(kOldPathEntry, 2);
  f.Add(kOldPathExit, 2);
  if (v > 9031)
    f.Add(kOldPathFlags, 4);
  else
    f.Add(kOldPathEntry, 2);
  // One event.
  f.AddI32(1);
  Bytes event(v >= 9025 ? 866 : 712, 0);
  Put32(&event, 52, 2);
  event[100 + 272] = 5;
  if (v < 9025) {
    event[373] = 6;  // second list, slot 0
    for (i32 i = 646; i < 712; ++i) event[static_cast<size_t>(i)] = Sentinel(i);
  }
  f.Add(event.data(), event.size());
  for (const char* text : {"GameYear>1", "", "", "", "n"}) {
    f.AddI32(static_cast<i32>(strlen(text)) + 1);
    f.Add(text, strlen(text) + 1);
  }
  return f.out;
}

TEST_F(SavedGameTest, OlderLayoutsLoadWithTheirMoves) {
  for (i32 v : {9032, 9031, 9030, 9029, 9027, 9025, 9024, 9022, 9021, 9020, 9013, 9012, 9011}) {
    SCOPED_TRACE(v);
    const i32 oldTile = v <= 9020 ? 400 : v <= 9025 ? 540 : gTerrainClasses[TERRAIN_WATER].firstPlainTile;
    gNewGameOptions.bytes38[0] = 0x21;
    reinterpret_cast<u8*>(&gNewGameOptions)[100] = 0x11;
    ASSERT_EQ(LoadBytes(WriteOldFile(v, oldTile)), 1) << GetSaveGameMessage();
    // Header, options, state.
    EXPECT_EQ(gScenarioSettings.runningCostLevel[0], v <= 9019 ? 1 : 7);
    EXPECT_STREQ(gScenarioSettings.name, "Old");
    if (v <= 9024) {
      EXPECT_EQ(gScenarioSettings.kindSettings[37].disabled, 38);
      EXPECT_EQ(gScenarioSettings.kindSettings[40].disabled, 1);
      EXPECT_EQ(gScenarioSettings.kindSettings[40].weight, 100);
    }
    EXPECT_EQ(reinterpret_cast<const u8*>(&gNewGameOptions)[100], v > 9012 ? 0x5A : 0x11);
    if (v <= 9012) {
      EXPECT_EQ(gNewGameOptions.bytes38[0], 0x21);  // kept from before
    }
    const u8* g = reinterpret_cast<const u8*>(&gGameState);
    const i32 from = 2500;
    i32 to = from;
    if (v <= 9030) to += 48;                     // B[174..] to 222..
    if (v <= 9024) to += 1386 - 1217;            // C[1217..] to B[1386..]
    if (v <= 9022) to += 486 - 462;              // A[462..] to C[486..]
    const i32 source = v <= 9022 ? from - (486 - 462) : from;
    (void)source;
    EXPECT_EQ(g[to], Sentinel(from)) << "state byte " << to;
    // Cells: old water tiles become class 18.
    EXPECT_EQ(gTileTerrainClass[GetCellTile(*GetMapCell(1, 1))], TERRAIN_WATER);
    // Records.
    const u8* station = reinterpret_cast<const u8*>(GetStationByIndex(0));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(I32At(GetBuildingByIndex(0), 153), v <= 9014 ? 100000 + 80000 + 120000 : 0);
    if (v <= 9021) {
      EXPECT_EQ(station[1205], Sentinel(905));
      EXPECT_EQ(station[900], 0);
    }
    const u8* player = reinterpret_cast<const u8*>(GetPlayerByIndex(0));
    EXPECT_EQ(player[v <= 9024 ? 1354 : 1200], 0x77);
    if (v <= 9024) {
      EXPECT_EQ(player[1200], 0);
    }
    const u8* company = reinterpret_cast<const u8*>(GetCompanyByIndex(0));
    if (v <= 9021) {
      EXPECT_EQ(company[1145], 9);
      EXPECT_EQ(company[1145 + 493], 8);
      EXPECT_EQ(company[17594], 0x66);
    } else if (v <= 9024) {
      EXPECT_EQ(company[5154], 0x55);
    }
    const u8* train = reinterpret_cast<const u8*>(GetTrainByIndex(0));
    if (v <= 9029) {
      EXPECT_EQ(train[252], 0);
      EXPECT_EQ(train[243], 1);
    }
    const i32 trainId = gTrainPool->GetNthId(0);
    ASSERT_EQ(GetTrainStopCount(trainId), 1);
    const TrainStop stop = GetTrainStops(trainId)[0];
    EXPECT_EQ(stop.flags, v > 9030 ? 0x0F : 0x07);
    EXPECT_EQ(stop.x, v > 9030 ? 9 : 0);
    EXPECT_EQ(stop.carTypes[0], v <= 9020 ? ',' : ' ');
    EXPECT_EQ(stop.carTypes[1], v <= 9020 ? '-' : '!');
    // Every field of each step comes from its own array of the file.
    const CellPathStep* path = GetCellPathSteps(&GetTrain(trainId)->path);
    ASSERT_NE(path, nullptr);
    for (i32 i = 0; i < 2; ++i) {
      EXPECT_EQ(path[i].x, kOldPathX[i]) << i;
      EXPECT_EQ(path[i].y, kOldPathY[i]) << i;
      EXPECT_EQ(path[i].entrySide, kOldPathEntry[i]) << i;
      EXPECT_EQ(path[i].exitSide, kOldPathExit[i]) << i;
      EXPECT_EQ(path[i].flags, v > 9031 ? kOldPathFlags[i] : 0) << i;
    }
    EXPECT_EQ(reinterpret_cast<const u8*>(GetCityByIndex(0))[149], v <= 9011 ? 0 : 0x44);  // 200 from 9011
    EXPECT_EQ(reinterpret_cast<const u8*>(GetTerritoryByIndex(0))[633], 0x33);
    // The event.
    const ScenarioEvent* event = GetScenarioEventByIndex(0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->firstEffects[272], 5);
    EXPECT_STREQ(GetEventText(event, EVENT_TEXT_CONDITION), "GameYear>1");
    if (v < 9025) {
      EXPECT_EQ(event->secondEffects[0], 6);
      EXPECT_EQ(event->firstEffects[273 % 350], 0);
      EXPECT_EQ(reinterpret_cast<const u8*>(event)[801], Sentinel(647));
      EXPECT_EQ(event->messageOnce, 1);
    }
  }
}

// Files of 9013 and older get the two manager candidates of each active
// company, picked among the managers no company employs; files of 9011 and
// older also get the managers' employers (before the candidates are picked),
// the founding minutes they lack and the cities' likings scaled by each
// kind's divisor.
TEST_F(SavedGameTest, FilesUpTo9013And9011GetManagersFoundingMinutesAndLikings) {
  const i32 companies = MAX_ACTIVE_COMPANIES;  // rows 36..39 employ nobody
  for (i32 v : {9014, 9013, 9012, 9011}) {
    SCOPED_TRACE(v);
    memset(gGameState.gManagerOwner, 0, sizeof gGameState.gManagerOwner);
    ASSERT_EQ(LoadBytes(WriteOldFile(v, 0, companies)), 1) << GetSaveGameMessage();
    ASSERT_EQ(gCompanyPool->GetCount(), companies);
    for (i32 i = 0; i < companies; ++i) {
      SCOPED_TRACE(i);
      const Company* company = GetCompanyByIndex(i);
      const i32 kept = i % 2 ? 12345 : 0;
      const i32 minute = company->foundingMinute, owner = gGameState.gManagerOwner[i];
      EXPECT_EQ(minute, v <= 9011 && !kept ? YearsToMinutes(1840 + i) : kept);
      EXPECT_EQ(owner, i + 1);
      const i32 c1 = company->managerCandidate1, c2 = company->managerCandidate2;
      if (v <= 9013) {
        EXPECT_GE(c1, companies);
        EXPECT_GE(c2, companies);
        EXPECT_LT(c1, MANAGER_ROWS);
        EXPECT_LT(c2, MANAGER_ROWS);
        EXPECT_NE(c1, c2);
      } else {
        EXPECT_EQ(c1, 0);
        EXPECT_EQ(c2, 0);
      }
    }
    // min(200, value x 100 / divisor): stations (divisor 0 counts as 1),
    // alum_ (50), auto_ (70, truncated) and caner (110).
    const u16 converted[4] = {200, 120, 142, 50};
    const u8* city = reinterpret_cast<const u8*>(GetCityByIndex(0));
    for (i32 k = 0; k < 4; ++k) {
      u16 liking;
      memcpy(&liking, city + offsetof(City, liking) + 2 * kOldLikingKinds[k], 2);
      EXPECT_EQ(liking, v <= 9011 ? converted[k] : kOldLikings[k]) << "kind " << kOldLikingKinds[k];
    }
  }
}

}  // namespace

namespace {

// A world of the given size with n active players and companies, in `year`,
// with `events` events in use.
void RepairWorld(i32 w, i32 h, i32 n, i32 year, i32 events) {
  ReleaseTrainArrays();
  ASSERT_GE(CreateWorld(w, h), 0);
  for (i32 i = 0; i < n; ++i) {
    gGameState.gActivePlayers.ids[i] = static_cast<u16>(gPlayerPool->Add(nullptr));
    gGameState.gActiveCompanies.ids[i] = static_cast<u16>(gCompanyPool->Add(nullptr));
  }
  gGameState.gActivePlayers.count = gGameState.gActiveCompanies.count = n;
  GameDate date = gGameState.Date;
  date.year = static_cast<u16>(year);
  gGameState.Date = date;
  for (i32 e = 0; e < events; ++e) InitEvent(GetScenarioEvent(gScenarioEventPool->Add(nullptr)));
}

TEST_F(SavedGameTest, BuiltInMapRepairsApplyOnlyWhereEveryConditionHolds) {
  struct Case {
    i32 year;
    bool repaired;
  };
  for (Case c : {Case{1850, true}, Case{1851, false}}) {
    RepairWorld(350, 350, 3, c.year, 28);
    ScenarioEvent* e = GetScenarioEvent(28);
    ASSERT_NE(e, nullptr);
    e->companyScope = 1;
    e->humanCompanies = 0;
    reinterpret_cast<u8*>(e)[150] = 1;
    ASSERT_EQ(e->runOnce, 1);
    ASSERT_EQ(LoadBytes(SaveBytes()), 1);
    EXPECT_EQ(GetScenarioEvent(28)->runOnce, c.repaired ? 0 : 1) << c.year;
  }
  // Rules above N: a session playing by older rules keeps the map as it is.
  struct Rules {
    i32 version;  // 0: single play, this program's rules
    bool repaired;
    i32 engineYear;
  };
  const i32 carType = gEngineModels[3].engineCarType;
  ASSERT_LT(carType, kCarTypeCount);
  for (Rules r : {Rules{9003, false, 1973}, Rules{9004, true, 1973}, Rules{9010, true, 1973},
                  Rules{9011, true, 1955}, Rules{0, true, 1955}}) {
    SCOPED_TRACE(r.version);
    RepairWorld(350, 350, 3, 1850, 28);
    ScenarioEvent* e = GetScenarioEvent(28);
    e->companyScope = 1;
    e->humanCompanies = 0;
    reinterpret_cast<u8*>(e)[150] = 1;
    gSessionRulesVersion = r.version;
    ASSERT_EQ(LoadBytes(SaveBytes()), 1);
    gSessionRulesVersion = 0;
    EXPECT_EQ(GetScenarioEvent(28)->runOnce, r.repaired ? 0 : 1);
    // Engine model 3 and its engine car come later under rules of 9010 and older.
    const i32 engineYear = gEngineModels[3].firstYear, carYear = gCarTypes[carType].firstYear;
    EXPECT_EQ(engineYear, r.engineYear);
    EXPECT_EQ(carYear, r.engineYear);
  }
  for (u16 firstCity : {237, 238}) {
    RepairWorld(500, 500, 1, 1900, 4);
    if (HasFatalFailure()) return;
    for (i32 i = 0; i < 203; ++i) gCityPool->Add(nullptr);
    reinterpret_cast<u8*>(GetCityByIndex(0))[4] = static_cast<u8>(firstCity);
    GetScenarioEvent(4)->tokenCount = 11;
    GetScenarioEvent(4)->runOnce = 0;
    ASSERT_EQ(LoadBytes(SaveBytes()), 1);
    EXPECT_EQ(GetScenarioEvent(4)->runOnce, firstCity == 237 ? 1 : 0);
    EXPECT_EQ(GetScenarioEvent(4)->fired, firstCity == 237 ? 1 : 0);
  }
}

// The token ids of the condition as the keyword table reads it: no world needed.
std::vector<i32> TokensOf(const char* condition) {
  std::vector<i32> ids, values;
  char message[CONDITION_MESSAGE_BYTES];
  EXPECT_TRUE(TokenizeCondition(condition, &ids, &values, message, sizeof message)) << condition;
  return ids;
}

void ExpectCompiled(i32 id, const char* condition) {
  const ScenarioEvent* e = GetScenarioEvent(id);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(GetEventText(e, EVENT_TEXT_CONDITION), condition) << "event " << id;
  const std::vector<i32> expected = TokensOf(condition);
  ASSERT_EQ(static_cast<i32>(e->tokenCount), static_cast<i32>(expected.size())) << "event " << id;
  EXPECT_EQ(std::vector<i32>(GetEventTokenIds(e), GetEventTokenIds(e) + e->tokenCount), expected) << "event " << id;
}

// The four repairs that give built-in maps new conditions, each on a world of
// its size, players, year and event fields, and with one field short.
TEST_F(SavedGameTest, BuiltInMapRepairsCompileTheirNewConditions) {
  struct Repair {
    const char* name;
    i32 w, h, players, year, events;
    std::function<void(bool)> prepare;  // full: every field the repair asks for
    std::vector<std::pair<i32, const char*>> compiled;
  };
  const char* const kLongRun =
      "GameYear<=1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
      "CompanyIndustryProfitsLastYear>=1000000)";
  const Repair repairs[] = {
      {"400x300", 400, 300, 5, 1860, 24,
       [](bool full) { GetScenarioEvent(24)->firstEffects[249] = full ? 100 : 99; },
       {{24, "CompanyIndustryProfitsLastYear>=1000000"},
        {1, kLongRun},
        {2, "GameYear>1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
            "CompanyIndustryProfitsLastYear>=1000000)"},
        {3, "GameYear=1886 and CompanyIndustryInvestments>=10000000"},
        {14, "GameYear>=1886"}}},
      {"300x300", 300, 300, 1, 1847, 14,
       [](bool full) {
         ScenarioEvent* e = GetScenarioEvent(14);
         e->companyScope = 1;
         e->humanCompanies = 1;
         e->firstEffects[5] = static_cast<i8>(239 - 256);
         for (i32 i = 0; i < (full ? 84 : 83); ++i) gCityPool->Add(nullptr);
       },
       {{7, "TerritoryConnectedToCity(96) and TerritoryId=2 and (TerritoryConnectedToCity(9))=FALSE and "
            "GameYear<=1853"}}},
      {"360x350", 360, 350, 1, 1960, 18,
       [](bool full) {
         GetScenarioEvent(2)->companyScope = 1;
         GetScenarioEvent(2)->humanCompanies = full;
         GetScenarioEvent(18)->firstEffects[95] = 20;
       },
       {{2, "GameYear<=1980 and GameVariable1>=4 and CompanyAverageSpeedLifetime>=60 and "
            "CompanyBookValue>=10000000 and PlayerNetWorth>=5000000 and CompanyTypeLoadsHauledLifetime(0)>=200"}}},
      {"275x275", 275, 275, 4, 1957, 23,
       [](bool full) {
         ScenarioEvent* e = GetScenarioEvent(23);
         e->companyScope = e->humanCompanies = 1;
         e->firstEffects[17] = 10;
         e->firstEffects[21] = full ? 10 : 11;
       },
       {{2, "GameYear<=1972 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"},
        {3, "GameYear<=1977 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"},
        {4, "GameYear<=1982 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"}}},
  };
  for (const Repair& r : repairs) {
    for (const bool full : {true, false}) {
      SCOPED_TRACE(std::string(r.name) + (full ? " with every field" : " with a field short"));
      RepairWorld(r.w, r.h, r.players, r.year, r.events);
      if (HasFatalFailure()) return;
      r.prepare(full);
      ASSERT_EQ(LoadBytes(SaveBytes()), 1);
      for (const auto& [id, condition] : r.compiled) {
        if (full) {
          ExpectCompiled(id, condition);
        } else {
          EXPECT_STREQ(GetEventText(GetScenarioEvent(id), EVENT_TEXT_CONDITION), "") << "event " << id;
          EXPECT_EQ(GetScenarioEvent(id)->tokenCount, 0);
        }
      }
      if (std::string(r.name) == "400x300") {
        EXPECT_EQ(GetScenarioEvent(14)->trigger, full ? 0 : 2);
      }
      if (std::string(r.name) == "300x300") {
        EXPECT_EQ(GetScenarioEvent(14)->firstEffects[5], full ? 17 : -17);
      }
    }
  }
}

}  // namespace

namespace {

// The stream of a world without trains, loads or events turned into the
// 9027 layout: the game state's moved bytes, the older record sizes of the
// empty load and train pools, the version and the checksum.
Bytes AsVersion9027(Bytes b) {
  const Walk w = WalkStream(b);
  EXPECT_TRUE(w.ok);
  Bytes g(b.begin() + SAVE_OFFSET_STATE, b.begin() + SAVE_OFFSET_STATE + 14964);
  memcpy(&b[SAVE_OFFSET_STATE + 174], &g[222], 14851 - 174 + 1);
  for (int p : {8, 11}) {
    EXPECT_EQ(Le32(b, w.pools[p] + 24), 0u);
    Put32(&b, w.pools[p] + 4, p == 8 ? 17 : 323);
  }
  Put32(&b, 0, 9027);
  Put32(&b, 34551, 0);
  Put32(&b, 34551, Checksum32(b.data(), static_cast<i32>(b.size())));
  return b;
}

}  // namespace

TEST_F(SavedGameTest, AFileOf9027RebuildsTheSameCatchmentLinks) {
  ReleaseTrainArrays();
  ASSERT_GE(CreateWorld(10, 8), 0);
  const int company = gCompanyPool->Add(nullptr);
  GetCompany(company)->id = static_cast<u16>(company);
  gGameState.gActiveCompanies.count = 1;
  gGameState.gActiveCompanies.ids[0] = static_cast<u16>(company);
  ASSERT_NE(CreateBuilding(4, 1, 24, 0, -1, 0, -1), 0);  // a lumber mill
  ASSERT_NE(CreateBuilding(7, 6, 25, 0, -1, 0, -1), 0);  // a house
  ASSERT_TRUE(MakeLinkedStation(2, 4, company));
  const Bytes current = SaveBytes();
  ASSERT_EQ(LoadBytes(current), 1) << GetSaveGameMessage();
  const auto links = Links();
  ASSERT_FALSE(links.empty());
  // Loaded as 9027 the links are made again from the map: the same ones.
  ASSERT_EQ(LoadBytes(AsVersion9027(current)), 1) << GetSaveGameMessage();
  auto rebuilt = Links();
  auto sorted = links;
  std::sort(sorted.begin(), sorted.end());
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(rebuilt, sorted);
  for (const auto& l : rebuilt) EXPECT_NE(GetCatchmentStation(GetBuilding(l[0]), 0, nullptr), nullptr);
}
