// Company records: founding, logos, iteration, dissolution and the new-game reset.
#include "sim/company.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/stock_trading.h"
#include "sim/train.h"
#include "truncate.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  RULES_SKIP_REMOVED_STATIONS = 9007,
  CONTROL_COMPANY_LIST = 1401,
  SPEED_RECORD_START = 15,
  START_GOODWILL = 5000,
  TEXT_NAME_EAST = 2281,
  TEXT_NAME_WEST = 2282,
  TEXT_NAME_SOUTH = 2283,
  TEXT_NAME_NORTH = 2284,
  TEXT_NAME_PLAIN = 2285,
  TEXT_NAME_PLAIN_ALT = 2286,
};

// Stands for "never issued". CanIssueStock measures its wait from this field, so it needs a real
// date, and one long past.
const GameDate kNoStockIssue = {1800, 1, 1, 0, 0};

i32 CurrentYear() { return gGameState.Date.year; }

bool LogoTaken(i32 logo, i32 except) {
  for (i32 i = 0; i < CountActiveCompanies(); ++i) {
    // Only companies in the active list hold a logo, so that of a dissolved company is free again.
    // With except 0 no company is passed over.
    const Company* c = GetActiveCompany(i);
    if (c && c->active && c->id != except && c->logo == logo) return true;
  }
  return false;
}

// Frees the company's manager and drops its holdings column (the columns
// after it move down one place, the last becomes 0), then leaves the active list.
void LeaveActiveList(Company* company) {
  // The manager is released only while the table still names this company; otherwise another
  // company's manager would be set free.
  if (company->manager >= 0 && company->manager < MANAGER_ROWS &&
      gGameState.gManagerOwner[company->manager] == static_cast<u8>(company->id))
    gGameState.gManagerOwner[company->manager] = 0;
  company->manager = -1;
  // Holdings are indexed by place in the active list, so the column must be found and closed up
  // before the company leaves the list. With column 2 removed, old column 3 becomes 2 and 4
  // becomes 3, which matches the list afterwards.
  const i32 column = GetCompanyIndex(company);
  if (column < 0) return;
  for (i32 n = 0; gPlayerPool && n < gPlayerPool->GetCount(); ++n) {
    Player* p = GetPlayerByIndex(n);
    for (i32 k = column; k + 1 < MAX_ACTIVE_COMPANIES; ++k) p->holdings[k] = p->holdings[k + 1];
    p->holdings[MAX_ACTIVE_COMPANIES - 1] = 0;
  }
  RemoveActiveCompany(company->id);
}

// True when the cell lies in the territory (0: anywhere).
bool InTerritory(i32 x, i32 y, i32 territory) {
  if (territory == 0) return true;
  // A cell off the map belongs to no territory. The test also keeps the index below inside
  // gMapCells.
  if (x < 0 || y < 0 || x >= gMapWidth || y >= gMapHeight) return false;
  return gMapCells[x + y * gMapWidth].territory == territory;
}

bool StationCounts(const Station* s, i32 company) {
  // A removed station still counts under rules version 9007 and earlier, and is left out only
  // under later ones.
  return s->owner == company && !(s->removed && GetRulesVersion() > RULES_SKIP_REMOVED_STATIONS);
}

// Runs fn for the one company given, or for every active company with 0 or less.
template <typename Fn>
void ForCompanyOrAll(i32 company, Fn fn) {
  if (company > 0) {
    if (Company* c = GetCompany(company)) fn(c);
    return;
  }
  // Walks from the end, so that a company leaving the list during fn would not make the walk skip
  // another.
  for (i32 i = CountActiveCompanies() - 1; i >= 0; --i)
    if (Company* c = GetActiveCompany(i)) fn(c);
}

}  // namespace

bool CanFoundCompany(f64 capital) {
  // A capital of -1 asks for the default, here as in FoundCompany and InitCompany.
  if (capital == -1) capital = COMPANY_DEFAULT_CAPITAL;
  if (!gCompanyPool || CountActiveCompanies() >= MAX_ACTIVE_COMPANIES) return false;
  // Written as a negated comparison so that a NaN is refused as well.
  if (!(capital >= static_cast<f64>(COMPANY_MIN_CAPITAL))) return false;
  // The id is looked at before a record is taken. It must stay within COMPANY_MAX_ID, since
  // commands and the manager table hold company ids in one byte.
  const int next = gCompanyPool->PeekAddId();
  return next > 0 && next <= COMPANY_MAX_ID;
}

i32 GetFoundingMoney(const Player* player) {
  if (!player) return 0;
  // Only a negative margin counts: 100000 in cash with a margin of -30000 gives 70000, while
  // +30000 leaves 100000.
  const f64 available = player->cash + std::min(0.0, GetMarginValue(player));
  // The cap comes before the conversion, so a very large fortune never reaches TruncateToI32.
  if (!(available < static_cast<f64>(FOUNDING_MONEY_CAP))) return FOUNDING_MONEY_CAP;
  return TruncateToI32(available);
}

bool FoundedTooRecently(const Player* player) {
  // The subtraction is unsigned, so a founding minute later than the present one wraps to a huge
  // wait: minute 100 less 150 gives 4294967246. That counts as long ago and does not block the
  // player.
  const u32 since = static_cast<u32>(gGameState.Minute) - static_cast<u32>(player->foundingMinute);
  return !gEditorMode && since < static_cast<u32>(FOUNDING_WAIT_MINUTES);
}

int FoundCompany(i32 chairman, i32 logo, const char* name, f64 capital) {
  // A chairman of -1 means the local player, or nobody (0) when there is none. Shared commands
  // should name the player, because this value differs between machines.
  if (chairman == -1) chairman = gLocalPlayerId >= 0 ? gLocalPlayerId : 0;
  if (capital == -1) capital = COMPANY_DEFAULT_CAPITAL;
  // All limits are tested before a record is added, so a refusal leaves no half-made company in
  // the pool.
  if (!CanFoundCompany(capital)) return 0;
  const int id = gCompanyPool->Add(nullptr);
  if (!id) return 0;
  InitCompany(GetCompany(id), id, chairman, logo, name, capital);
  FillMainCompanyList();
  return id;
}

void InitCompany(Company* company, i32 id, i32 chairman, i32 logo, const char* name, f64 capital) {
  memset(company, 0, sizeof *company);
  company->id = id;
  company->active = 1;
  // The company joins the active list early, and the steps below already run with it listed; see
  // the logo.
  AddActiveCompany(id);
  const Player* founder = GetPlayer(chairman);
  const bool human = founder && founder->human;
  company->aiTransitBonus = human ? 0.0f : 1.0f;
  // 1 for a human founder or for none at all, 0 for a computer player.
  company->notAiFounded = chairman <= 0 || human ? 1 : 0;
  company->lastStockIssueDate = kNoStockIssue;
  company->speedRecord = SPEED_RECORD_START;
  company->efficiency = 1.0f;
  // The bounds start inside out, with the minimum above the maximum, which marks that there is no
  // track yet and lets the first cell set all four.
  company->trackMinX = 9999;
  company->trackMinY = 9999;
  company->trackMaxX = -1;
  company->trackMaxY = -1;
  company->chairmanSalary = 10000;
  company->goodwill = START_GOODWILL;
  // The cleared record would claim logo 0, and as the company is already listed the search below
  // would find that logo taken.
  company->logo = COMPANY_NO_LOGO;
  // Any value out of range draws a random free logo. With 5 free the draw is 0 to 4, and adding 1
  // gives the first to the fifth, as GetFreeCompanyLogo counts from 1.
  if (logo < 0 || logo >= COMPANY_LOGOS) logo = GetFreeCompanyLogo(RandomRange(0, CountFreeCompanyLogos(0) - 1) + 1, 0);
  company->logo = static_cast<u8>(logo);
  company->foundingYear = CurrentYear();
  company->chairmanSinceYear = static_cast<i16>(CurrentYear());
  company->foundingMinute = gGameState.Minute;
  company->overhead = 6000;
  // Row 0 is a real manager, so "none" has to be -1 and the zeros of the cleared record will not
  // do. One manager is then hired and two further picks fill the offers.
  company->manager = -1;
  company->managerCandidate1 = -1;
  company->managerCandidate2 = -1;
  HireManager(company, PickManagerCandidate(company, -1), 0);
  company->managerCandidate1 = PickManagerCandidate(company, -1);
  company->managerCandidate2 = PickManagerCandidate(company, -1);
  char text[COMPANY_NAME_MAX + 1] = {};
  if (name) {
    FormatText(text, sizeof text, name);
  } else {
    snprintf(text, sizeof text, "%s", GetText(DefaultCompanyNameText()));
    // The serial moves on only when a default name was used, so the next unnamed company gets the
    // next text.
    gGameState.CompanySerial = TruncateToI32(static_cast<f64>(gGameState.CompanySerial) + 1);
  }
  memcpy(company->name, text, sizeof company->name);
  company->nameEnd = 0;
  company->dividend = 0.5f;
  company->shares = 0;
  // One minute in the past, so it is already due.
  company->nextAiMinute = gGameState.Minute - 1;
  company->bondCount = 0;
  // The first price: a tenth-thousandth of the capital, halved below 100.
  const f64 c = capital == -1 ? static_cast<f64>(COMPANY_DEFAULT_CAPITAL) : capital;
  // A capital of 5000000 gives 500, which is halved to 250, 125 and 62.5.
  f32 p = static_cast<f32>(TruncateToI32(c) / 10000);
  while (p >= 100) p = p * 0.5f;
  company->sharePrice = p;
  company->lastMonthSharePrice = p;
  company->issuePrice = p;
  // Shares are rounded down to whole thousands: 5000000 / 62.5 / 1000 is 80, so 80000 shares are
  // issued. The price handed over with them is cut to 62.
  const i32 shares = TruncateToI32(c / p / 1000) * 1000;
  IssueStock(company, shares, 1, TruncateToI32(p));
  SetCompanyChairman(company, chairman);
  // This starts the wait that FoundedTooRecently measures.
  if (Player* p2 = GetPlayer(chairman)) p2->foundingMinute = gGameState.Minute;
  InitCompanyTerritoryRights(company);
  GetSharePrice(company, 0, 1);
}

namespace {

// One size class weighs as much as 500 houses: class 2 with 300 houses gives 1300.
i32 CitySize(const City* c) { return GetCitySizeClass(c) * 500 + c->houses; }

// The city's name, terminated whatever the record holds.
void CityName(const City* c, char (&out)[CITY_NAME_BYTES + 1]) {
  // The field may be full with no NUL, so the copy has one byte more for the terminator.
  memcpy(out, c->name, CITY_NAME_BYTES);
  out[CITY_NAME_BYTES] = 0;
}

// A direction text for the smaller city's side of the larger, or null.
const char* DirectionText(const City* large, const City* small) {
  // A tenth of the larger city's distance from the map centre is added, so a city near an edge
  // leans to that side. On a map 200 wide, with the larger city at x 160 and the smaller at 165,
  // dx is 5 + 6 = 11.
  const i32 dx = (small->centreX - large->centreX) + (large->centreX - gMapWidth / 2) / 10;
  const i32 dy = (small->centreY - large->centreY) + (large->centreY - gMapHeight / 2) / 10;
  const i32 ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  // East or west needs a lead over the other axis and more than 10 cells; otherwise there is no
  // direction text. A tie goes to south or north, which have no least distance.
  if (ax > ay) return ax > 10 ? GetText(dx > 0 ? TEXT_NAME_EAST : TEXT_NAME_WEST) : nullptr;
  return GetText(dy > 0 ? TEXT_NAME_SOUTH : TEXT_NAME_NORTH);
}

}  // namespace

void NameCompanyAfterCities(Company* company, i32 cityA, i32 cityB) {
  const City* a = GetCity(cityA);
  const City* b = GetCity(cityB);
  if (!company || !a || !b) return;
  // Both draws always, so that machines with other language files stay in step.
  const i32 r1 = RandomRange(0, 100);
  const i32 r2 = RandomRange(0, 100);
  // On equal sizes the first city counts as the larger, so the order of the arguments matters.
  const bool aLarger = CitySize(a) >= CitySize(b);
  const City* large = aLarger ? a : b;
  const City* small = aLarger ? b : a;
  char largeName[CITY_NAME_BYTES + 1], smallName[CITY_NAME_BYTES + 1];
  CityName(large, largeName);
  CityName(small, smallName);
  char text[128] = {};
  // Starts one above the limit, so that skipping the pair form leads straight to the direction
  // form.
  size_t length = COMPANY_NAME_MAX + 1;
  // Of the 101 possible draws, 66 (35 to 100) try the pair of names. A pair that is too long falls
  // through to the direction form as well.
  if (r1 > 34) {
    FormatText(text, sizeof text, "%1 & %2", largeName, smallName);
    length = strlen(text);
  }
  if (length > COMPANY_NAME_MAX) {
    const char* direction = DirectionText(large, small);
    text[0] = 0;
    if (direction) FormatText(text, sizeof text, direction, largeName);
    length = strlen(text);
    // The last resort is a plain name from the larger city alone, taken when there is no direction
    // or that text is too long too. The second draw picks between two wordings.
    if (length <= 1 || length > COMPANY_NAME_MAX)
      FormatText(text, sizeof text, GetText(r2 > 39 ? TEXT_NAME_PLAIN_ALT : TEXT_NAME_PLAIN), largeName);
  }
  memset(company->name, 0, sizeof company->name);
  // Cuts whatever is still too long, since the plain form is not measured again.
  memcpy(company->name, text, strnlen(text, COMPANY_NAME_MAX));
  company->nameEnd = 0;
}

i32 CountCompanyTrainsOfKind(const Company* company, i32 kind) {
  i32 count = 0;
  if (!gTrainPool) return 0;
  for (const int id : gTrainPool->OrderIds()) {
    const Train* t = GetTrain(id);
    if (!t || t->company != company->id) continue;
    const i32 model = GetTrainEngineModel(t);
    // The model is tested against the table's size before it is used as an index.
    if (model >= 0 && model < kEngineModelCount && gEngineModels[model].powerKind == kind) ++count;
  }
  return count;
}

i32 CountFreeCompanyLogos(i32 except) {
  i32 free = 0;
  for (i32 logo = 0; logo < COMPANY_LOGOS; ++logo) free += !LogoTaken(logo, except);
  return free;
}

i32 GetFreeCompanyLogo(i32 n, i32 except) {
  for (i32 logo = 0; logo < COMPANY_LOGOS; ++logo)
    if (!LogoTaken(logo, except) && --n == 0) return logo;
  return 0;
}

i32 DefaultCompanyNameText() {
  // The second addition and remainder keep the result from going negative: a serial of -1 picks
  // the last name instead of an index below the first.
  const i32 pick = (gGameState.CompanySerial % COMPANY_DEFAULT_NAMES + COMPANY_DEFAULT_NAMES) % COMPANY_DEFAULT_NAMES;
  return TEXT_COMPANY_DEFAULT_NAME + pick;
}

namespace {

// The next (forward) or previous record after `from` in the pool's order,
// wrapping, that `owns` accepts; with exactly one such record the walk starts
// from the end so that it is found. 0 when there is none.
template <typename Owns>
i32 StepOwned(const RecordPool* pool, i32 from, bool forward, Owns owns) {
  if (!pool) return 0;
  i32 owned = 0;
  for (i32 id = pool->GetFirstId(); id; id = pool->GetNextId(id)) owned += owns(id);
  if (owned == 0) return 0;
  // An id of 0 makes the first step land on the first or last record. This is also used when the
  // starting record is gone from the pool.
  i32 id = owned == 1 || !pool->IsUsed(from) ? 0 : from;
  // With records 4, 7 and 9, of which 4 and 9 are owned, a forward step from 4 passes 7 and
  // returns 9, and one from 9 wraps to 4. The bound allows one step more than there are records
  // and ends the walk in any case.
  for (i32 n = 0; n <= pool->GetCount(); ++n) {
    if (forward)
      id = id ? pool->GetNextIdWrapped(id) : pool->GetFirstId();
    else
      id = id ? pool->GetPrevIdWrapped(id) : pool->GetLastId();
    if (owns(id)) return id;
  }
  return 0;
}

}  // namespace

i32 GetNextCompanyTrain(const Company* company, i32 train) {
  return StepOwned(gTrainPool, train, true, [&](i32 id) { return GetTrain(id)->company == company->id; });
}

i32 GetPreviousCompanyTrain(const Company* company, i32 train) {
  return StepOwned(gTrainPool, train, false, [&](i32 id) { return GetTrain(id)->company == company->id; });
}

i32 GetNextCompanyStation(const Company* company, i32 station) {
  return StepOwned(gStationPool, station, true, [&](i32 id) { return StationCounts(GetStation(id), company->id); });
}

i32 GetPreviousCompanyStation(const Company* company, i32 station) {
  return StepOwned(gStationPool, station, false, [&](i32 id) { return StationCounts(GetStation(id), company->id); });
}

i32 GetNthCompanyStation(const Company* company, i32 n) {
  if (!gStationPool) return 0;
  for (const int id : gStationPool->OrderIds()) {
    const Station* s = GetStation(id);
    // n counts from 1 and falls only for stations that count, because the && skips the decrement
    // for the rest. Too few stations give 0.
    if (StationCounts(s, company->id) && --n == 0) return s->id;
  }
  return 0;
}

i32 GetNthNetworkStation(const Company* company, i32 n) {
  // An inactive company gives 0 but a missing station gives -1, so callers should test for an id
  // above 0. Stations are matched by network here, not by owner.
  if (!company->active) return 0;
  if (!gStationPool) return -1;
  for (const int id : gStationPool->OrderIds()) {
    const Station* s = GetStation(id);
    if (s->network == company->homeNetwork && --n == 0) return s->id;
  }
  return -1;
}

void RemoveCompanyTrains(Company* company, i32 territory) {
  // Goes from the last train down, because DeleteTrain takes records away and those still to be
  // visited must keep their index.
  for (i32 n = gTrainPool ? gTrainPool->GetCount() - 1 : -1; n >= 0; --n) {
    const Train* t = GetTrainByIndex(n);
    if (!t || t->company != company->id) continue;
    // With a territory given, a train that is not on the map is spared, and the others are judged
    // by their last cell.
    if (territory && (!t->onMap || !InTerritory(t->lastCellX, t->lastCellY, territory))) continue;
    DeleteTrain(t->id);
  }
  InvalidateScreen();
  if (company->id == gLocalCompanyId) FillMainTrainList();
}

void RemoveCompanyTrack(Company* company, i32 territory, i32 destroy) {
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      MapCell* cell = &gMapCells[x + y * gMapWidth];
      TrackPiece* piece = GetTrackPiece(cell->trackPiece);
      if (!piece || piece->owner != company->id || !InTerritory(x, y, territory)) continue;
      if (!destroy) {
        // Without destroy the track stays on the map and belongs to nobody.
        piece->owner = 0;
        continue;
      }
      // Trains standing on the piece go with it.
      for (i32 guard = 0; piece && piece->occupants && guard < 65536; ++guard) {
        const TrackOccupant* o = GetTrackOccupant(piece->occupants);
        if (!o) break;
        const i32 first = piece->occupants;
        DeleteTrain(o->train);
        // The piece is fetched again after each deletion, since the old pointer may no longer
        // hold. If the same occupant is still first, the loop gives up instead of trying for ever.
        piece = GetTrackPiece(cell->trackPiece);
        if (piece && piece->occupants == first) break;  // the train did not leave
      }
      // The track goes only after the loop over its trains, so that they are deleted while their
      // piece still exists.
      SetCellTrack(cell, 0, 0, 1);
    }
  InvalidateScreen();
}

void RemoveCompanyStations(Company* company, i32 territory, i32 destroy) {
  for (i32 n = gStationPool ? gStationPool->GetCount() - 1 : -1; n >= 0; --n) {
    Station* s = GetStationByIndex(n);
    if (!s || s->owner != company->id || !InTerritory(s->x, s->y, territory)) continue;
    Building* b = GetBuilding(s->building);
    if (destroy) {
      if (b) DemolishBuilding(b, 1);
    } else {
      // Building and station each carry an owner, and both must be cleared or one would still name
      // the company.
      if (b) b->owner = 0;
      s->owner = 0;
    }
  }
  InvalidateScreen();
  if (company->id == gLocalCompanyId) FillMainStationList();
}

void ReleaseCompanyIndustries(Company* company, i32 territory) {
  for (i32 n = 0; gBuildingPool && n < gBuildingPool->GetCount(); ++n) {
    Building* b = GetBuildingByIndex(n);
    // Kind 0 is left alone, as stations are handled by RemoveCompanyStations.
    if (b->owner != company->id || !b->kind) continue;
    if (territory && b->territory != territory) continue;
    b->owner = 0;
  }
}

void RemoveTrackOf(i32 company, i32 territory, i32 destroy) {
  ForCompanyOrAll(company, [&](Company* c) { RemoveCompanyTrack(c, territory, destroy); });
  // Done once after all companies, not for each, because it covers the whole map.
  if (gPreferences && gPreferences->option84) RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
}
void RemoveTrainsOf(i32 company, i32 territory) {
  ForCompanyOrAll(company, [&](Company* c) { RemoveCompanyTrains(c, territory); });
}
void RemoveStationsOf(i32 company, i32 territory, i32 destroy) {
  ForCompanyOrAll(company, [&](Company* c) { RemoveCompanyStations(c, territory, destroy); });
}
void ReleaseIndustriesOf(i32 company, i32 territory) {
  ForCompanyOrAll(company, [&](Company* c) { ReleaseCompanyIndustries(c, territory); });
}

Company* GetLiveCompany(i32 id) {
  Company* company = GetCompany(id);
  // GetCompany can still return the record of a dissolved company, whose active field is 0, so
  // commands have to use this lookup.
  return company && company->active == 1 ? company : nullptr;
}

void DissolveCompany(Company* company, i32 removeTrack) {
  ++gScreenUpdateLock;
  // Trains go first, while the stations and track they use are still there. With removeTrack 0,
  // stations and track stay and lose their owner.
  RemoveCompanyTrains(company, 0);
  ReleaseCompanyIndustries(company, 0);
  RemoveCompanyStations(company, 0, removeTrack);
  RemoveCompanyTrack(company, 0, removeTrack);
  if (removeTrack) RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
  LeaveActiveList(company);
  // The chair is cleared only if the player still chairs this very company, so a newer post is
  // kept.
  if (Player* chair = GetPlayer(company->chairman); chair && chair->chairedCompany == company->id)
    chair->chairedCompany = 0;
  if (company->id == gLocalCompanyId) SelectLocalCompany(0);
  if (gScreenMode == SCREEN_COMPANY_DETAIL && gSelectedCompanyId == company->id) {
    gSelectedCompanyId = 0;
    ChangeScreenMode(SCREEN_MAIN, 1);
  }
  if (gScreenMode == SCREEN_STOCK_DETAIL) ResetStockMarketPage();
  // The record itself stays in the pool, which is why its id could be read up to here; from now on
  // GetLiveCompany no longer returns it.
  company->active = 0;
  FillMainCompanyList();
  InvalidateScreen();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void UnlistCompany(Company* company) {
  // The row must be read before the company leaves the list, because afterwards it has none and
  // the list control could not be told which line to remove.
  const i32 row = GetCompanyIndex(company);
  if (company->active) LeaveActiveList(company);
  // Needed for a company that is listed but not active, which the line above passes over.
  RemoveActiveCompany(company->id);
  company->active = 0;
  if (gSelectedCompanyId == company->id) gSelectedCompanyId = -1;
  if (row >= 0) SendGuiMessage(MSG_REMOVE_ITEM, CONTROL_COMPANY_LIST, row, 0);
  FillMainCompanyList();
  InvalidateScreen();
  UpdateScreen(1, 0);
}

void ResetCompanyForNewGame(Company* company) {
  // History and timers start again from the present date. Name, logo, shares, bonds and cash are
  // not touched.
  company->foundingYear = CurrentYear();
  company->chairmanSinceYear = static_cast<i16>(CurrentYear());
  company->foundingMinute = gGameState.Minute;
  company->tradePressure = 0;
  company->lastBonusYear = 0;
  company->lastAutoDividendYear = 0;
  company->lastBankruptcyYear = 0;
  company->revoltWarningYear = 0;
  company->aiState3 = 0;
  company->aiState1 = 0;
  company->lastMergerAttempt = 0;
  company->aiTrainPlan1 = 0;
  company->aiTrainPlan2 = 0;
  company->chairmanRating = 0;
  company->loadsLifetime = 0;
  company->loadDistanceLifetime = 0;
  company->speedLoadDistanceLifetime = 0;
  company->issuePrice = GetSharePrice(company, 0, 1);
  company->speedRecord = SPEED_RECORD_START;
  company->lastStockIssueDate = kNoStockIssue;
  // The first computer decision falls 30 to 90 days ahead, at 1440 minutes a day: a draw of 45
  // adds 64800 minutes.
  company->nextAiMinute = TruncateToI32(static_cast<f64>(gGameState.Minute) + RandomRange(30, 90) * 1440.0);
  memset(company->incomeThisYear, 0, sizeof company->incomeThisYear);
}

void InitCompanyTerritoryRights(Company* company) {
  for (i32 n = 0; gTerritoryPool && n < gTerritoryPool->GetCount(); ++n) {
    const Territory* t = GetTerritoryByIndex(n);
    // The id indexes the company's territory blocks, so a territory numbered beyond them is
    // skipped.
    if (!t || t->id < 0 || t->id >= COMPANY_TERRITORY_BLOCKS) continue;
    CompanyTerritoryBlock* block = &company->territories[t->id];
    memset(block, 0, sizeof *block);
    // A setting of 0 means none was given and yields 5000. Otherwise 6000 gives 7000, and 8000
    // gives 11000, which the next line limits to 10000.
    const i32 goodwill = t->goodwill ? 2 * t->goodwill - 5000 : 5000;
    block->goodwill = static_cast<i16>(goodwill < -10000 ? -10000 : goodwill > 10000 ? 10000 : goodwill);
    u8 rights = 0;
    // The tools option grants all four rights whatever the territory says. With rights sold one by
    // one, grants 0 and 2 give 1 + 4 = 5; without that, the first grant alone decides between all
    // four and none.
    if (gGameState.ToolsOption) {
      rights = 15;
    } else if (t->rightSettings) {  // rights sold one by one
      for (i32 k = 0; k < 4; ++k)
        if (t->defaultGrant[k]) rights |= static_cast<u8>(1 << k);
    } else if (t->defaultGrant[0]) {
      rights = 15;
    }
    block->rights = rights;
  }
  company->goodwill = START_GOODWILL;
  // The summary is worked out from the blocks, so it has to follow the loop that fills them.
  UpdateTerritoryRightsSummary(company);
}

void UpdateTerritoryRightsSummary(Company* company) {
  // Both start at 1 and one territory without the right clears them, so a map without territories
  // counts as rights everywhere. Call this after any change to a block's rights.
  u8 track = 1, trains = 1;
  for (i32 n = 0; gTerritoryPool && n < gTerritoryPool->GetCount(); ++n) {
    const Territory* t = GetTerritoryByIndex(n);
    if (!t || t->id < 0 || t->id >= COMPANY_TERRITORY_BLOCKS) continue;
    const u8 rights = company->territories[t->id].rights;
    if (!(rights & 2)) track = 0;
    if (!(rights & 1)) trains = 0;
  }
  company->trackRightsEverywhere = track;
  company->trainRightsEverywhere = trains;
}

bool IsCompanyRecordValid(const Company& company) {
  // These fields bound later table accesses: bondCount the bonds, manager the owner table. Manager
  // -1 and COMPANY_NO_LOGO are valid marks for "none".
  return company.bondCount >= 0 && company.bondCount <= MAX_COMPANY_BONDS && company.manager >= -1 &&
         company.manager < MANAGER_ROWS && (company.logo < COMPANY_LOGOS || company.logo == COMPANY_NO_LOGO) &&
         company.nameEnd == 0;
}
