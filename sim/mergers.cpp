// Mergers: the vote on an offer, its tally and report, and the merger itself.
#include <cmath>
#include <cstring>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/vote_common.h"
#include "sim/votes.h"
#include "truncate.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

// The offer command sets its own size: its fields start at byte 12, with two company ids of one
// byte each and a two-byte price, so 12 + 1 + 1 + 2 = 16.
enum : i32 {
  TEXT_NOT_ALLOWED = 23,
  TEXT_ONE_COMPANY = 387,
  TEXT_FAILED_WITHIN_A_YEAR = 388,
  TEXT_MERGER_PASSED = 24,
  TEXT_MERGER_FAILED = 25,
  TEXT_MERGER_QUESTION = 164,
  TEXT_MERGER_STORY = 168,
  TEXT_MERGER_HEADLINE = 523,
  MODIFIER_MERGER_PRICE = 34,
  RULES_MERGER_DISSOLVED_CHECK = 9004,
  RULES_SKIP_REMOVED_STATIONS = 9008,
  MERGER_OFFER_BYTES = 16,
};

// The whole cost of buying every share of the target at the price.
f64 MergerTotal(const Company* target, i32 price) { return static_cast<f64>(price) * target->shares; }

// Visits the whole map and changes pieces by owner id, so the target's id must still be its own
// here. A piece met again through another cell no longer matches and is left alone.
void MoveTrack(const Company* target, const Company* buyer) {
  for (i32 n = 0; gMapCells && n < gMapWidth * gMapHeight; ++n) {
    TrackPiece* piece = GetTrackPiece(gMapCells[n].trackPiece);
    if (piece && piece->owner == target->id) piece->owner = static_cast<u8>(buyer->id);
  }
}

void MoveTrains(const Company* target, Company* buyer) {
  // Without a pool the index starts at -1 and the loop does not run.
  for (i32 n = gTrainPool ? gTrainPool->GetCount() - 1 : -1; n >= 0; --n) {
    Train* train = GetTrainByIndex(n);
    if (!train || train->company != target->id) continue;
    train->company = buyer->id;
    ++buyer->trainCount;
  }
  // Schedules are checked in a second pass, once every train has changed hands. It covers the
  // trains the buyer had before as well as those it took over.
  for (i32 n = gTrainPool ? gTrainPool->GetCount() - 1 : -1; n >= 0; --n) {
    Train* train = GetTrainByIndex(n);
    if (train && train->company == buyer->id) ValidateTrainSchedule(train);
  }
}

// From rules version 9008 on, stations marked as removed stay with the target and are not counted
// for the buyer. Earlier versions move and count them too.
void MoveStations(const Company* target, Company* buyer) {
  const bool skipRemoved = GetRulesVersion() >= RULES_SKIP_REMOVED_STATIONS;
  for (i32 n = gStationPool ? gStationPool->GetCount() - 1 : -1; n >= 0; --n) {
    Station* station = GetStationByIndex(n);
    if (!station || station->owner != target->id || (skipRemoved && station->removed)) continue;
    station->owner = buyer->id;
    // The station's building shows its owner's flag.
    if (Building* building = GetBuilding(station->building); building && building->owner == target->id)
      building->owner = static_cast<u16>(buyer->id);
    ++buyer->stationCount;
  }
}

// Every holder of the target is paid; the buyer pays the whole.
void PayShareholders(Company* target, Company* buyer, i32 price) {
  // Holdings are stored by company index, so the column has to be looked up before the target is
  // dissolved. A negative index skips the payments, but the buyer is still charged.
  const i32 column = GetCompanyIndex(target);
  // The charge covers all shares, also those no player holds. At a price of 40 for 100000 shares
  // the buyer pays 4000000, while a holder of 30000 gets 1200000.
  PostLedger(buyer, ACCT_CASH, -MergerTotal(target, price));
  for (i32 n = 0; column >= 0 && gPlayerPool && n < gPlayerPool->GetCount(); ++n) {
    Player* player = GetPlayerByIndex(n);
    if (!player || player->holdings[column] == 0) continue;
    const f64 paid = static_cast<f64>(price) * player->holdings[column];
    NotifyLedger(LEDGER_PAYOUT, buyer->id, player->id, paid, PAYOUT_MERGER);
    AddPlayerCashF64(player, paid);
    player->holdings[column] = 0;
  }
}

// Appends the target's bonds while the buyer has fewer than 20; the amounts
// appended and dropped.
void MoveBonds(const Company* target, Company* buyer, f64* appended, f64* dropped) {
  *appended = *dropped = 0;
  for (i32 k = 0; k < target->bondCount && k < MAX_COMPANY_BONDS; ++k) {
    const CompanyBond bond = target->bonds[k];
    // A buyer with 18 bonds that takes over a target with 5 gets the first two, and the other
    // three count as dropped.
    if (buyer->bondCount >= 0 && buyer->bondCount < MAX_COMPANY_BONDS) {
      buyer->bonds[buyer->bondCount++] = bond;
      *appended += bond.amount;
    } else {
      *dropped += bond.amount;
    }
  }
}

// Only buildings with a nonzero kind change owner here; the buildings of stations were handled by
// MoveStations.
void MoveIndustries(const Company* target, const Company* buyer) {
  for (i32 n = 0; gBuildingPool && n < gBuildingPool->GetCount(); ++n) {
    Building* building = GetBuildingByIndex(n);
    if (building && building->kind && building->owner == target->id) building->owner = static_cast<u16>(buyer->id);
  }
}

// The target's accounts join the buyer's. The bond account takes only the
// bonds appended, so that it stays minus the bond list; the debt of dropped
// bonds is written off to equity, which keeps the eight accounts balanced.
void AddAccounts(const Company* target, Company* buyer, f64 appended, f64 dropped) {
  for (i32 k = 0; k < ACCT_COUNT; ++k)
    if (k != ACCT_BONDS) buyer->accounts[k] += target->accounts[k];
  // With 200000 appended and 100000 dropped, the target's bond account of -300000 becomes -200000
  // on the buyer's bonds and -100000 on its equity, so the sum stays the same.
  buyer->accounts[ACCT_BONDS] -= appended;
  buyer->accounts[ACCT_EQUITY] -= dropped;
  buyer->trackCells += target->trackCells;
  buyer->singleTrackCells += target->singleTrackCells;
  buyer->doubleTrackCells += target->doubleTrackCells;
  buyer->electricTrackCells += target->electricTrackCells;
  buyer->valueCacheMinute = 0;
}

}  // namespace

// Hands everything over first and dissolves the target last, because each step finds its objects
// by the target's id, index or accounts. AddAccounts needs the two sums from MoveBonds, so it must
// follow it.
void MergeCompanies(Company* buyer, Company* target, i32 price) {
  if (!buyer || !target || buyer == target) return;
  char body[512];
  FormatText(body, sizeof body, GetText(TEXT_MERGER_STORY), CompanyNameOf(buyer).c_str(),
             CompanyNameOf(target).c_str());
  AddNewsStory(GetText(TEXT_MERGER_HEADLINE), body, -1);
  // The lock is held through the whole handover and released before UpdateScreen, so it must be
  // lowered on every way out added in between.
  ++gScreenUpdateLock;
  MoveTrack(target, buyer);
  MoveTrains(target, buyer);
  MoveStations(target, buyer);
  NotifyLedger(LEDGER_MERGED, target->id, buyer->id, 0);
  PayShareholders(target, buyer, price);
  f64 appended, dropped;
  MoveBonds(target, buyer, &appended, &dropped);
  MoveIndustries(target, buyer);
  AddAccounts(target, buyer, appended, dropped);
  DissolveCompany(target, 0);
  GetSharePrice(buyer, 0, 1);
  FillMainTrainList();
  FillMainStationList();
  FillMainCompanyList();
  if (gPreferences && gPreferences->option84 && gMapCells)
    RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
  InvalidateScreen();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// Returns the text id of the first reason against an offer, or 0 when it may be made. A null
// offeror skips the check on its last attempt.
i32 GetMergerOfferRefusal(const Company* offeror) {
  if (!gGameState.RuleFlags[RULE_COMPANY_MANAGEMENT]) return TEXT_NOT_ALLOWED;
  if (CountActiveCompanies() < 2) return TEXT_ONE_COMPANY;
  // TallyMergerVote stamps this minute when a vote fails, and 0 stands for no failed attempt. The
  // subtraction is done in 64 bits so that it cannot overflow.
  if (offeror && offeror->lastMergerAttempt != 0 &&
      static_cast<i64>(gGameState.Minute) - offeror->lastMergerAttempt < MERGER_RETRY_MINUTES)
    return TEXT_FAILED_WITHIN_A_YEAR;
  return 0;
}

// The ids must fit in one byte and the price in 16 bits, since the command keeps no more.
// AskMergerVote reads the same layout.
void PostMergerOffer(i32 offeror, i32 target, i32 price) {
  u8 command[MERGER_OFFER_BYTES];
  InitGameCommand(command, CMD_MERGER_OFFER, sizeof command);
  command[12] = static_cast<u8>(offeror);
  command[13] = static_cast<u8>(target);
  StoreLe16(command + 14, static_cast<u16>(price));
  PostGameCommand(command);
}

i32 CreateMergerVote(i32 offeror, i32 target, i32 price) {
  Company* buyer = GetLiveCompany(offeror);
  Company* bought = GetLiveCompany(target);
  if (!buyer || !bought || !gMergerVotePool) return 0;
  const i32 id = gMergerVotePool->Add(nullptr);
  MergerVote* vote = GetMergerVote(id);
  if (!vote) return 0;
  vote->id = id;
  vote->offeror = static_cast<u16>(offeror);
  vote->target = static_cast<u16>(target);
  vote->price = static_cast<u16>(price);
  // Everyone starts as having answered, and then only human holders other than the buyer's
  // chairman are opened again. Computer holders stay closed, as the tally decides for them.
  memset(vote->answered, 1, sizeof vote->answered);
  memset(vote->yes, 0, sizeof vote->yes);
  ForEachHolder(bought, [&](const Player* player, i32) {
    if (player->id == buyer->chairman)
      vote->yes[player->id] = 1;
    else if (player->human)
      vote->answered[player->id] = 0;
  });
  // If no human has to be asked, this settles and deletes the vote at once, so the returned id may
  // no longer lead to a vote.
  TallyMergerVote(id);
  return id;
}

void AskMergerVote(const u8* command) {
  Company* offeror = GetLiveCompany(command[12]);
  Company* target = GetLiveCompany(command[13]);
  const i32 price = LoadLe16(command + 14);
  if (!offeror || !target || offeror == target) return;
  // What the offer box checked, alike on every machine.
  if (GetMergerOfferRefusal(offeror) || price < 1 || offeror->accounts[ACCT_CASH] < MergerTotal(target, price)) return;
  const i32 id = CreateMergerVote(offeror->id, target->id, price);
  const Player* local = GetPlayer(gLocalPlayerId);
  const MergerVote* vote = GetMergerVote(id);
  // The vote may already be settled by now. The id is checked against the slot count before it is
  // used as an index, and a player without shares is not asked because that slot was preset as
  // answered.
  if (!vote || !local || local->id == offeror->chairman || local->id >= VOTE_PLAYER_SLOTS ||
      vote->answered[local->id])
    return;
  const HoldingTexts held = FormatHolding(HoldingOf(local, target), target->shares);
  char priceText[64], question[1024];
  FormatMoney(priceText, sizeof priceText, price, MONEY_WHOLE, VOTE_TEXT_WIDTH);
  const std::string offerorName = CompanyNameOf(offeror), targetName = CompanyNameOf(target);
  FormatText(question, sizeof question, GetText(TEXT_MERGER_QUESTION), offerorName.c_str(), targetName.c_str(),
             priceText, held.holding.c_str(), targetName.c_str(), held.fraction.c_str());
  const i32 answer = AskVoteQuestion(question);
  // An answer of 0 posts nothing and leaves this player's slot open.
  if (answer) PostVoteAnswer(CMD_MERGER_VOTE, id, local->id, answer == VOTE_ANSWER_YES);
}

// Each recorded answer tries the tally, which returns while others are awaited, so the last answer
// settles the vote.
void RecordMergerVote(const u8* command) {
  MergerVote* vote = GetMergerVote(LoadLeI32(command + 12));
  if (RecordVoteAnswer(vote, command)) TallyMergerVote(vote->id);
}

void TallyMergerVote(i32 id) {
  MergerVote* vote = GetMergerVote(id);
  if (!vote || IsVoteAwaited(vote->answered)) return;
  Company* offeror = GetCompany(vote->offeror);
  Company* target = GetCompany(vote->target);
  if (!offeror || !target) return;
  // Above rules version 9004, a vote is not decided once either company has ceased to be active.
  if (GetRulesVersion() > RULES_MERGER_DISSOLVED_CHECK && (offeror->active != 1 || target->active != 1)) return;
  // Copied because the vote is deleted before the merger needs the price.
  const i32 price = vote->price;
  // The offer is measured against the mean of share price and company value, held at 1 or more so
  // that the division below works.
  f64 v = (GetSharePrice(target, 0, 0) + static_cast<f64>(CompanyValue(target))) * 0.5;
  if (v < 1) v = 1;
  // The base appeal grows with the premium: a price of 60 against a value of 50, with a modifier
  // of 1, gives 0.2 * 0.7 + 0.1 = 0.24. A shareholder return of 0.16 adds 0.02, and a draw of 4
  // makes it 0.30.
  f64 a = (price / GetCostModifier(MODIFIER_MERGER_PRICE, offeror->id, 0, 0) / v - 1) * 0.7 + 0.1;
  a += (GetCompanyStatistic(offeror, STAT_SHAREHOLDER_RETURN) - 0.1) / 3;
  a += RandomRange(-10, 10) / 100.0;
  i64 votesFor = 0;
  ForEachHolder(target, [&](const Player* player, i32 holding) {
    if (!player->human) {
      // At an appeal of 0.30 an ordinary computer holder has a chance near 20 percent before its
      // own swing. The target's chairman falls to -0.25, which even the best swing cannot lift
      // above zero.
      f64 o = a - 0.1;
      if (player->chairedCompany == target->id) o -= 0.45;
      o += RandomRange(-20, 20) / 100.0;
      vote->yes[player->id] = RandomRange(0, 100) < o * 100 ? 1 : 0;
    }
    if (vote->yes[player->id]) votesFor += holding;
  });
  // Limited only after the holders have voted, since they use the full value; from here on it is a
  // fraction of the unheld shares.
  a = a < 0 ? 0 : a > 1 ? 1 : a;
  const i32 unheld = GetUnheldShares(target);
  // Unheld shares vote in whole thousands, rounded down: 45500 shares at 0.30 give 13650, which
  // counts as 13000.
  const i32 unheldFor = TruncateToI32(std::trunc(unheld * a)) / 1000 * 1000;
  votesFor += unheldFor;
  // Exactly half is not enough: of 100000 shares, 50000 fail.
  const bool passed = votesFor > target->shares / 2;
  // The report reads the yes flags, so it must come before the vote is deleted.
  ReportVote(GetText(passed ? TEXT_MERGER_PASSED : TEXT_MERGER_FAILED), target, vote->yes, unheld, unheldFor,
             votesFor);
  DeleteMergerVote(id);
  if (passed)
    MergeCompanies(offeror, target, price);
  else
    offeror->lastMergerAttempt = gGameState.Minute;
}
