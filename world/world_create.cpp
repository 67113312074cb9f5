/*
 * Builds, fills and tears down the game world, and sets the starting state of a scenario.
 * CreateWorld clears the old world, makes new pools and grids and writes defaults into the header,
 * game state and cells; InitNewGameWorld then seats players and refreshes the game view.
 * CreateNewMap runs both for the editor and adds a territory, an optional height map and a centred
 * view. PrepareScenarioStart comes last, when players and companies exist, and applies the setup
 * options, date and computer players' timers. The longer operations raise gScreenUpdateLock and
 * lower it again before returning, so calls can nest, and each raise needs its matching drop.
 */
#include "world/world_create.h"
#include "world/track_lay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "byte_order.h"
#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/language.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/synch.h"
#include "sim/game_command.h"
#include "sim/message_history.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/production_recipes.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/territory.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

// The first index is z - 2 for z from 2 to 7, the second the rotation.
i32 gRotationPivots[6][4][4];
i32 gRotationCornerStep[8];
i32 gRotationCornerStride[8];

// Little-endian stores into a packed block by the byte offsets its owner gives.
static u8* GameStateBytes() { return reinterpret_cast<u8*>(&gGameState); }
static void PutU16(u8* block, i32 offset, i32 value) { StoreLe16(block + offset, static_cast<u16>(value)); }
// Odd rotations swap the roles of width and height. For width 64 and height 32 at z = 2, w is 256
// and h 128: even rotations get -64, 0, 128, 96 and odd ones -128, 0, 64, 96.
static void FillRotationTables(i32 width, i32 height) {
  for (i32 z = 2; z <= 7; ++z) {
    i32 w = width << z, h = height << z;
    i32 k = static_cast<i32>(((w + h) / 2) * 0.5);
    for (i32 r = 0; r < 4; ++r) {
      i32* pivot = gRotationPivots[z - 2][r];
      bool even = (r & 1) == 0;
      pivot[0] = -(even ? h : w) / 2;
      pivot[1] = 0;
      pivot[2] = (even ? w : h) / 2;
      pivot[3] = k;
    }
  }
  // With the same 64 by 32 map the strides are 66, 34, 66, 34 for the first four entries and 65,
  // 33, 65, 33 for the last four.
  for (i32 i = 0; i < 8; ++i) {
    gRotationCornerStep[i] = i < 4 ? 0 : 1;
    gRotationCornerStride[i] = (i & 1 ? height : width) + (i < 4 ? 2 : 1);
  }
}

// The map display's caches of one rotation; it rebuilds them on demand.
static void FreeRotationCaches(i32 r) {
  // Clearing the pointers makes a repeated call harmless, since free accepts null.
  free(gVertexCache[r]);
  gVertexCache[r] = nullptr;
  free(gCellGradientCache[r]);
  gCellGradientCache[r] = nullptr;
}

static void FreeVertexCaches() {
  for (i32 r = 0; r < 4; ++r) FreeRotationCaches(r);
}

// The scenario header of a new world: cleared, then the defaults.
static void ResetScenarioHeader() {
  // Whatever is not set below stays 0, so a field whose default is not zero needs its own line
  // here.
  memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  ScenarioSettings& h = gScenarioSettings;
  h.startYear = WORLD_START_YEAR;
  CopyTextBounded(h.name, GetText(29), sizeof h.name - 1);
  CopyTextBounded(h.description, GetText(30), sizeof h.description - 1);
  for (i32 power = 0; power < 3; ++power) h.runningCostLevel[power] = 1;
  h.houseRateLevel = 1;
  h.inflationRate = 0.005f;
  h.priceLevel = 100;
  for (i32 kind = 0; kind < SCENARIO_BUILDING_KINDS; ++kind)
    h.kindSettings[kind] = BuildingKindSetting{static_cast<u8>(kind > 48 ? 1 : 0), 100, 2};
  for (i32 row = 0; row < 4; ++row) {
    RecipeRow r = {};
    // The year span covers every start year SeatEditorPlayers accepts (1800 to 2100), so no row
    // drops out because of the date.
    r.firstYear = 1800;
    r.lastYear = 9999;
    r.mode = 1;
    r.product = kRecipeNone;
    r.in1Cargo = kRecipeNone;
    r.in2Cargo = kRecipeNone;
    h.recipe.rows[row] = r;
  }
  // Entry 0 keeps the 0 from the memset.
  for (i32 k = 1; k < 41; ++k) h.personalityAvailable[k] = 1;
  memset(GameStateBytes() + 283, 0, 53);
  // Runs after the rows are filled, so the recipes take effect with the defaults and not with
  // those of the previous scenario.
  ApplyScenarioRecipes();
}

// Every cell a random plain tile of class 6 in territory 1, without
// occupants or track; every height 0.
static void ResetCells(i32 width, i32 height) {
  ++gCellShapeSerial;
  // Painting must come before the loop, which keeps the upper terrain bits that were chosen here
  // and clears the low six.
  PaintTerrain(0, 0, width, height, 6, 0, 1, 0, 0);
  if (gIdleHook) gIdleHook();
  for (i32 i = 0; i < width * height; ++i) {
    MapCell& cell = gMapCells[i];
    cell.terrain &= 0xffc0;  // byte 0 keeps bits 6 and 7: the tile stays
    cell.occupants = 0;
    // The cell can be marked flat because the vertex loop below sets every height to 0.
    cell.flags = static_cast<u8>((cell.flags & ~(CELL_PREVIEW_TRACK | CELL_DECORATED)) | CELL_FLAT);
    cell.trackPiece = 0;
    cell.territory = 1;
    cell.ground = 0;
    cell.cover = static_cast<u8>(cell.cover & ~(COVER_ROAD | COVER_SPARE));
  }
  if (gIdleHook) gIdleHook();
  // Heights belong to cell corners, one more than the cells each way: a 64 by 32 map has 65 x 33 =
  // 2145. The vertex is copied, changed and stored so its other members survive.
  for (i32 i = 0; i < (width + 1) * (height + 1); ++i) {
    MapVertex v = gHeightGrid[i];
    v.height = 0;
    gHeightGrid[i] = v;
  }
  if (gIdleHook) gIdleHook();
}

static void TearDownWorld(bool freeCaches);

// The size of the last world made: DestroyWorld empties the map globals, and
// the vertex caches outlive a world of the same size.
static i32 sLastWidth, sLastHeight;

bool IsWorldSizeValid(i32 width, i32 height) {
  return width >= WORLD_MIN_SIDE && width <= WORLD_MAX_SIDE && height >= WORLD_MIN_SIDE && height <= WORLD_MAX_SIDE;
}

int CreateWorld(i32 width, i32 height) {
  // Checked before anything is touched, so a bad size leaves the current world standing.
  if (!IsWorldSizeValid(width, height)) return -1;
  ++gScreenUpdateLock;
  TearDownWorld(false);
  i32 oldWidth = sLastWidth, oldHeight = sLastHeight;
  sLastWidth = width;
  sLastHeight = height;
  FillRotationTables(width, height);
  // Caches made for another size cannot be reused. The first world also comes here, because both
  // remembered sides start at 0.
  if (width != oldWidth || height != oldHeight) {
    for (i32 r = 0; r < 4; ++r) {
      FreeRotationCaches(r);
      AddRotationDirtyCells(0, 0, width, height, r);
      InvalidateMapCells(0, 0, width, height);
    }
    NotifyWindowsWorldChanged();
  }
  CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  AllocateMapGrids(width, height);
  for (PersonalityProfile& row : gPersonalities) row.taken = 0;
  SetInfoPanelMode(-1, 0, 0, 0);
  ClearMessageHistory();
  gTrackAllowanceExceeded = 0;
  ResetScenarioHeader();
  ResetGameState();
  ClearCheatCodeFlags();
  ResetScenarioRuleFlags();

  gSelectedStationId = gSelectedTrainId = gSelectedCompanyId = gSelectedPlayerId = 0;
  gLocalPlayerId = -1;
  gLocalCompanyId = -1;
  ResetToolHover();
  gTrackPreviewActive = 0;
  // An inside-out rectangle, which covers no cell until a preview widens it.
  gTrackPreviewRect[0] = gTrackPreviewRect[1] = 9999;
  gTrackPreviewRect[2] = gTrackPreviewRect[3] = -1;
  if (gIdleHook) gIdleHook();

  ResetCells(width, height);
  RefreshCellFlags(0, 0, width, height);
  RequestViewportRedraw();
  // Needed at an unchanged size too: the kept caches still describe the old world's ground.
  for (i32 r = 0; r < 4; ++r) AddRotationDirtyCells(0, 0, width - 1, height - 1, r);
  AddShadeDirtyCells(0, 0, width - 1, height - 1);
  InvalidateMapCells(0, 0, width - 1, height - 1);
  UpdateStationNetworks();
  int result = ChangeScreenMode(1, 0);
  --gScreenUpdateLock;
  return result;
}

// Deletes a pool's records, always the first in order (the lowest id in an
// unordered pool), through the kind's delete accessor until none is left.
static void DeleteAllRecords(RecordPool* pool, void (*remove)(int id)) {
  int below = 0;  // ids up to it are free: the next lowest is looked for above it
  // The count is read again on every pass, because deleting one record may take others with it.
  while (pool && remove && pool->GetCount() > 0) {
    int id = pool->GetFirstId();
    if (!id && !(id = pool->GetNextUsedId(below))) id = pool->GetNextUsedId(0);
    // Stepping back to id - 1 looks at the same id again as well as those above it. With ids 3 and
    // 7 used, the search finds 3 (below 2), then 7 (below 6). If nothing is left above, the search
    // restarts from 0.
    if (!pool->IsOrdered()) below = id - 1;
    int before = pool->GetCount();
    remove(id);
    // Without this fallback a record that stays in place would keep the loop running for good.
    if (pool->GetCount() == before) pool->Remove(id);  // a record its accessor would not free
  }
}

// Empties a world pool (nullptr: frees the records without deleting them), then frees it.
static void EmptyPool(RecordPool** pool, void (*remove)(int id)) {
  // A null pool passes through unharmed, so a teardown also works before the first world was made.
  DeleteAllRecords(*pool, remove);
  delete *pool;
  *pool = nullptr;
}

// The teardown; a new world keeps the vertex caches of a map of the same size
// (every rotation is marked dirty, so nothing stale is drawn from them).
static void TearDownWorld(bool freeCaches) {
  // These are counters, not flags, so a caller that already holds one, such as CreateWorld, keeps
  // its hold after the teardown returns.
  ++gStationNetworkHold;
  ++gScreenUpdateLock;
  SetMapTool(0, 0, -1, -1, -1, -1);
  UpdateAmbientSounds(0, 1);
  ChangeScreenMode(-1, 0);
  gGameStarted = 0;
  gViewBookmarksValid = 0;

  // The map and its lists go below: a removed station is not sought on every cell.
  ++gCellListsGoing;
  EmptyPool(&gMergerVotePool, [](int id) { DeleteMergerVote(id); });
  EmptyPool(&gChairmanshipVotePool, [](int id) { DeleteChairmanshipVote(id); });
  // A pool pointer is null once its pool is emptied, so a delete accessor can reach just the kinds
  // further down. Trains go while stations, companies and track pieces still exist; keep that in
  // mind before reordering these lines.
  EmptyPool(&gTrainPool, [](int id) { DeleteTrain(id); });
  EmptyPool(&gTrainCarPool, nullptr);
  EmptyPool(&gScenarioEventPool, [](int id) { DeleteScenarioEvent(id); });
  EmptyPool(&gBuildingPool, [](int id) { DeleteBuilding(id); });
  EmptyPool(&gSavedGroundPool, nullptr);
  EmptyPool(&gCityPool, [](int id) { DeleteCity(id); });
  EmptyPool(&gTerritoryPool, [](int id) { DeleteTerritory(id); });
  EmptyPool(&gCompanyPool, [](int id) { DeleteCompany(id); });
  EmptyPool(&gStationPool, [](int id) { DeleteStation(id); });
  EmptyPool(&gCatchmentLinkPool, nullptr);
  EmptyPool(&gSmokePuffPool, [](int id) { DeleteSmokePuff(id); });
  EmptyPool(&gNewsStoryPool, [](int id) { DeleteNewsStory(id); });
  EmptyPool(&gPlayerPool, [](int id) { DeletePlayer(id); });
  EmptyPool(&gCargoLoadPool, [](int id) { DeleteCargoLoad(id); });
  EmptyPool(&gTrackOccupantPool, nullptr);
  EmptyPool(&gTrackPiecePool, nullptr);
  EmptyPool(&gCellObjectPool, nullptr);

  if (gMapCells) {
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) RemoveCellDecorations(x, y, 0, true);
  }
  if (freeCaches) FreeVertexCaches();
  FreeMapGrids();
  --gCellListsGoing;

  CloseGameScreenWindows();
  // The car types outlive the world, so their image pointers are cleared along with the release;
  // otherwise the next world would find banks that were given up.
  for (CarType& type : gCarTypes) {
    for (ImageBank*& bank : type.images) {
      if (bank) ReleaseResource(bank);
      bank = nullptr;
    }
    type.imageRefs = 0;
  }
  --gScreenUpdateLock;
  --gStationNetworkHold;
}

// Also drops the vertex caches, which CreateWorld would keep in case the next map has the same
// size.
void DestroyWorld() { TearDownWorld(true); }

// Empties these pools but keeps them allocated, unlike EmptyPool. TearDownWorld does not touch
// them, so waiting commands outlive a world unless this is called.
void ClearCommandBuffers() {
  DeleteAllRecords(gScheduledCommandPool, [](int id) { DeleteScheduledCommand(id); });
  DeleteAllRecords(gParkedBatchPool, [](int id) { DeleteParkedBatch(id); });
  DeleteAllRecords(gPendingCommandPool, [](int id) { DeletePendingCommand(id); });
  DeleteAllRecords(gDelayedPacketPool, [](int id) { DeleteDelayedPacket(id); });
}

// The main view kept the last world's rotation and place: a new map opens
// unturned, north at the top, looking at its middle. (A view control starts
// at rotation 1, the map turned a quarter with east at the top.)
static void LookAtNewMap() {
  Viewport* view = GetMainMapViewState();
  if (!view) return;
  // The turn comes before the projection, which is taken through this same view.
  SetViewportRotation(view, VIEW_ROTATION_UNTURNED);
  i32 px = 0, py = 0;
  ProjectCellPoint(view, gMapWidth / 2, gMapHeight / 2, 32, 32, &px, &py);
  // Scales the projected point down to the view's zoom: zoom 5 shifts by 2, so 4000 becomes 1000.
  // Taking off half the view's size then puts the point in the middle.
  const i32 shift = 7 - view->zoom;
  SetViewportOrigin(view, (px >> shift) - view->width / 2, (py >> shift) - view->height / 2);
}

void CreateNewMap(i32 width, i32 height, i32 importFlag) {
  ++gScreenUpdateLock;
  PauseCdMusic();
  // Comes before InitNewGameWorld, which chooses between editor and game seating by the editor
  // mode.
  SetEditorMode(1);
  // A bad size skips the whole build, but the editor mode is already on and the music still
  // restarts.
  if (IsWorldSizeValid(width, height)) {
    CreateWorld(width, height);
    InitNewGameWorld();
    // ResetCells already assigned the cells to territory 1, so the new pool needs a territory
    // record.
    CreateTerritory();
    if (importFlag) ApplyHeightMapImage();
    LookAtNewMap();
  }
  ResumeCdMusic();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
  StartCdMusic(1);
}

// Copies a name and a biography into a player, cut to their fields and terminated.
static void NamePlayer(Player* player, const char* name, const char* biography) {
  CopyTextBounded(player->name, name, sizeof player->name - 1);
  CopyTextBounded(player->biography, biography, sizeof player->biography - 1);
}

// The id is the record's first four bytes, little-endian; 0 stands for no record.
static i32 SessionPlayerId(i32 index) {
  const void* record = GetSessionPlayer(index);
  return record ? LoadLeI32(static_cast<const u8*>(record)) : 0;
}

// A row outside the table falls back to row 0, so a seat or player with an odd personality still
// gets a portrait and name.
static const PersonalityProfile& ProfileRow(i32 row) {
  return gPersonalities[row >= 0 && row < PERSONALITY_COUNT ? row : 0];
}

static void SeatEditorPlayers() {
  i32 year = gScenarioSettings.startYear;
  // The corrected year is written back, so the scenario header and the game clock agree.
  if (year < 1800 || year > 2100) {
    year = WORLD_START_YEAR;
    gScenarioSettings.startYear = year;
  }
  SetGameDate(GameDate{static_cast<u16>(year), 1, 1, 1, 1});
  // Makes sure there is a player to select as the local one below.
  if (CountActivePlayers() == 0) {
    const PersonalityProfile& row = gPersonalities[0];
    CreatePlayer(row.portrait, GetText(row.nameText), GetText(row.biographyText), 0);
  }
  for (i32 i = 0; i < CountActivePlayers(); ++i) {
    Player* player = GetActivePlayer(i);
    if (player) player->human = 1;
  }
  if (gPlayerPool && gPlayerPool->GetCount() > 0) SelectLocalPlayer(gPlayerPool->GetFirstId());
}

static void SeatGamePlayers() {
  // Counted first because the walk depends on it: from two humans on, players are tied to session
  // records, while a single human gets session id 0.
  i32 humans = 0;
  for (const GameSeat& seat : gGameSetup.seats)
    if ((seat.flags & 1) && seat.humanIndex >= 0) ++humans;
  // Positions are taken before the walk; walking backwards keeps them valid while players leave.
  for (i32 n = CountActivePlayers() - 1; n >= 0; --n) {
    Player* player = GetActivePlayer(n);
    if (!player) continue;
    // Seat n belongs to the nth active player. Players beyond the last seat get an empty one,
    // whose clear flag bit removes them.
    GameSeat seat = n < GAME_SETUP_SEATS ? gGameSetup.seats[n] : GameSeat{};
    if (!(seat.flags & 1)) {
      RemovePlayer(player);
    } else {
      bool computer = seat.humanIndex < 0;
      player->human = computer ? 0 : 1;
      if (!computer && seat.humanIndex == GetOwnSessionIndex()) SelectLocalPlayer(player->id);
      if (computer)
        player->sessionPlayer = -1;
      else if (humans < 2)
        player->sessionPlayer = 0;
      else
        player->sessionPlayer = SessionPlayerId(seat.humanIndex + 1);
      // The personality row supplies the name and portrait first; a human's session profile, when
      // there is one, then replaces them.
      const PersonalityProfile& row = ProfileRow(seat.personality);
      player->portrait = row.portrait;
      player->personality = static_cast<i8>(seat.personality);
      NamePlayer(player, GetText(row.nameText), GetText(row.biographyText));
      player->companiesFounded = 0;
      // A session player's whole profile: name, portrait byte at 31, biography
      // at 33. Several human seats without a session (a headless run) have none.
      const char* profile = humans > 1 && !computer ? GetSessionPlayerProfile(seat.humanIndex + 1) : nullptr;
      if (profile) {
        NamePlayer(player, profile, profile + 33);
        player->portrait = static_cast<u8>(profile[31]);
      }
    }
    memset(player->variables, 0, sizeof player->variables);
  }
}

int InitNewGameWorld() {
  ++gScreenUpdateLock;
  if (gIdleHook) gIdleHook();
  if (gEditorMode)
    SeatEditorPlayers();
  else
    SeatGamePlayers();
  // Must follow the seating, which selects the local player who founds this company.
  if (gGameState.ToolsOption && !GetLocalCompany()) FoundCompany(gLocalPlayerId, 0, GetText(29), 500000.0);
  for (i32 i = 0; i < CountActiveCompanies(); ++i) {
    Company* company = GetActiveCompany(i);
    if (!company) continue;
    InitCompanyTerritoryRights(company);
    memset(reinterpret_cast<u8*>(company) + 16921, 0, 16);
  }
  for (i32 i = 0; gTerritoryPool && i < gTerritoryPool->GetCount(); ++i) {
    Territory* t = GetTerritoryByIndex(i);
    memset(t->gameCounters, 0, sizeof t->gameCounters);
    memset(t->modifiers, 0, sizeof t->modifiers);
    t->loadsSinceClear = 0;
    t->loadsTotal = 0;
  }
  for (i32 i = 0; gStationPool && i < gStationPool->GetCount(); ++i) {
    Station* station = GetStationByIndex(i);
    reinterpret_cast<u8*>(station)[1211] = 0;
  }
  int result = RefreshGameView();
  --gScreenUpdateLock;
  return result;
}

int RefreshGameView() {
  ++gScreenUpdateLock;
  if (gMapCells) InvalidateMapCells(0, 0, gMapWidth - 1, gMapHeight - 1);
  // The condition groups as (ToolsOption || listMode) ? 0 : 3, so mode 3 needs both to be off.
  SetMainListMode(gGameState.ToolsOption || gScenarioSettings.listMode ? 0 : 3, 0);
  SelectToolPanel(0);
  FillMainStationList();
  FillMainTrainList();
  FillMainCompanyList();
  FillMainPlayerList();
  SetInfoPanelMode(5, 0, 0, 0);
  --gScreenUpdateLock;
  return UpdateScreen(1, 0);
}

// The action timer of a computer player: (draw + 60 + (200 - competition) x 1.5)
// days, clamped to 72000..576000 minutes, less 80 per difficulty step, plus 320.
static i32 ActionMinute(i32 draw, i32 competition, i32 difficulty) {
  // The limits are 50 and 400 days. Draw 0, competition 100 and difficulty 2 give 210 days, or
  // 302400 minutes, then 302560 after the adjustment. Draw -80 with competition 200 gives -20 days
  // and is raised to 72000. The adjustment follows the clamp, so a result may lie slightly outside
  // the limits.
  i32 minutes = static_cast<i32>((draw + 60 + (200 - competition) * 1.5) * 1440);
  if (minutes < 72000) minutes = 72000;
  if (minutes > 576000) minutes = 576000;
  return minutes - 80 * difficulty + 320;
}

// Finance 0 turns all four finance options off, 1 allows the open market and chair options, and 2
// or more adds margin and short. For the other setting, 0 means easy production, 1 neither option,
// and 2 or more demand pricing.
void SetTradingOptions(i32 finance, i32 other) {
  GameState& g = gGameState;
  g.MarginOption = g.ShortOption = finance > 1;
  g.OpenMarketOption = g.ChairOption = finance != 0;
  g.DemandPricingOption = other > 1;
  g.EasyProductionOption = other == 0;
  g.DifficultyLevel = static_cast<u8>(other);
}

namespace {
// Both settings share the options word: this one sits above the shift, SetupOther in the lowest
// bits.
i32 SetupFinance() { return (gGameSetup.options >> SETUP_OPTION_Y_SHIFT) & SETUP_SETTING_MASK; }
i32 SetupOther() { return gGameSetup.options & SETUP_SETTING_MASK; }
}  // namespace

void ApplySetupTradingOptions() { SetTradingOptions(SetupFinance(), SetupOther()); }

void PrepareScenarioStart() {
  if (gGameState.Speed < 3) gGameState.Speed = 3;
  gScenarioPrepared = 1;
  EmptyCompanyHook();
  AnnouncePausedGame();
  u8* g = GameStateBytes();
  ApplySetupTradingOptions();
  PutU16(g, 14618, LoadLe16(g + 14518));
  // Year 0 keeps the scenario's own date. Otherwise just the year changes, and the rest of the
  // date is carried over.
  if (gGameSetup.startYear != 0) {
    GameDate date;
    memcpy(&date, g + 32, sizeof date);
    date.year = static_cast<u16>(gGameSetup.startYear);
    SetGameDate(date);
  }
  gHostGrantMinute = 0;
  // Taken after the start year was applied, so the grant begins at the clock the game will run on.
  SetGrantedMinute(gGameState.Minute);
  gGrantsEnabled = 1;
  gGameStarted = 1;
  RecomputeCityAreas();
  CountTerritoryCells();
  UpdateCities(1);
  RunWeeklyProduction();
  for (i32 i = 0; gCompanyPool && i < gCompanyPool->GetCount(); ++i) {
    Company* company = GetCompanyByIndex(i);
    f32 one = 1.0f;
    // Copying the bytes writes the float at a raw offset without relying on its alignment.
    memcpy(reinterpret_cast<u8*>(company) + 16968, &one, 4);
  }
  for (i32 i = 0; gPlayerPool && i < gPlayerPool->GetCount(); ++i) {
    Player* player = GetPlayerByIndex(i);
    // Two draws are taken per player, in this order. Adding, dropping or moving one shifts the
    // later results of the same generator.
    player->computerState = RandomRange(-32767, 32767);
    i32 draw = RandomRange(-80, 80);
    // The two setup settings are added up as the difficulty: finance 2 and other 1 make 3, which
    // brings the first action 240 minutes forward.
    player->actionMinute = ActionMinute(draw, ProfileRow(player->personality).traits[0], SetupFinance() + SetupOther());
    player->foundingMinute = 0;
  }
  memset(g + 505, 0, 44);
  for (i32 block : {14522, 14546, 14570, 14594}) {
    u8 flags = static_cast<u8>(g[block + 21] & ~1);
    // Bit 1 records whether the block's text is longer than one character, and bit 0 was cleared
    // above. The limit of 21 stops the length search before the flag byte at offset 21, even when
    // the text has no terminator.
    flags = static_cast<u8>((flags & ~2) | (strnlen(reinterpret_cast<char*>(g + block), 21) > 1 ? 2 : 0));
    g[block + 21] = flags;
  }
}
