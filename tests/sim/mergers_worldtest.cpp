// Mergers and chairmanship votes on a small real world: what a merger moves
// and pays, how the books balance, who votes how and when a vote is decided.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/random.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/vote_common.h"
#include "sim/votes.h"
#include "small_world.h"
#include "truncate.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

f64 AccountSum(const Company* c) {
  f64 sum = 0;
  for (i32 k = 0; k < ACCT_COUNT; ++k) sum += c->accounts[k];
  return sum;
}

f64 BondListSum(const Company* c) {
  f64 sum = 0;
  for (i32 k = 0; k < c->bondCount; ++k) sum += c->bonds[k].amount;
  return sum;
}

class Votes : public ::testing::Test {
 protected:
  void SetUp() override {
    world = BuildSmallWorld({.players = 3, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    memset(gGameState.ManagerAvailable, 1, sizeof gGameState.ManagerAvailable);
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
    gGameState.ChairOption = 1;
    gLocalPlayerId = 0;  // nobody is asked on this machine
    human = GetPlayer(world.players[0]);
    computer = GetPlayer(world.players[1]);
    other = GetPlayer(world.players[2]);
    other->human = 1;
  }
  void TearDown() override {
    gToolsEnabled = 0;
    EndSmallWorldGame();
  }
  // A company founded with 500000 (10000 shares at 50), with the shares a
  // case needs; its id (a founding may move the pool's records).
  static i32 Found(const Player* chairman, i32 shares = 10000) {
    const i32 id = FoundCompany(chairman ? chairman->id : 0, -1, nullptr, 500000);
    GetCompany(id)->shares = shares;
    return id;
  }
  static void Hold(Player* p, const Company* c, i32 shares) { p->holdings[GetCompanyIndex(c)] = shares; }
  static void Bonds(Company* c, i32 count, i32 first) {
    gToolsEnabled = 1;
    for (i32 k = 0; k < count; ++k) ASSERT_EQ(IssueBond(c, first + 1000 * k, 30, 0), 1);
    gToolsEnabled = 0;
  }
  SmallWorld world;
  Player* human = nullptr;
  Player* computer = nullptr;
  Player* other = nullptr;
};

TEST_F(Votes, AMergerMovesTheTargetsPropertyPaysItsHoldersAndKeepsTheBooksBalanced) {
  const i32 buyerId = Found(human), targetId = Found(computer);
  Company* buyer = GetCompany(buyerId);
  Company* target = GetCompany(targetId);
  Bonds(buyer, 5, 100000);
  Bonds(target, 18, 50000);
  // The target's track, train, station, industry and counters.
  TrackPiece piece = {};
  piece.owner = static_cast<u8>(target->id);
  const int pieceId = gTrackPiecePool->Add(&piece);
  GetMapCell(3, 2)->trackPiece = static_cast<u16>(pieceId);
  Train train = {};
  train.company = target->id;
  train.currentStop = -1;
  const int trainId = gTrainPool->Add(&train);
  GetTrain(trainId)->id = trainId;
  Building industry = {};
  industry.kind = 5;
  industry.owner = static_cast<u16>(target->id);
  const int industryId = gBuildingPool->Add(&industry);
  Building hall = {};
  hall.owner = static_cast<u16>(target->id);
  const int hallId = gBuildingPool->Add(&hall);
  Station station = {};
  station.owner = target->id;
  station.building = hallId;
  const int stationId = gStationPool->Add(&station);
  GetStation(stationId)->id = stationId;
  target->trackCells = 7;
  buyer->trackCells = 2;
  target->territories[3].rights = 0x0F;
  buyer->territories[3].rights = 0;
  const i32 buyerTrains = buyer->trainCount, buyerStations = buyer->stationCount;
  // A holder and a short seller of the target.
  Hold(other, target, 10000);
  Hold(human, target, -2000);
  const f64 otherCash = other->cash, humanCash = human->cash;
  const f64 buyerCash = buyer->accounts[ACCT_CASH], targetCash = target->accounts[ACCT_CASH];
  const f64 droppedDebt = 50000 + 15000 + 50000 + 16000 + 50000 + 17000;  // bonds 16..18 of the target
  const f64 buyerEquity = buyer->accounts[ACCT_EQUITY], targetEquity = target->accounts[ACCT_EQUITY];
  ASSERT_DOUBLE_EQ(AccountSum(buyer), 0);
  ASSERT_DOUBLE_EQ(AccountSum(target), 0);
  const i32 shares = target->shares;
  const i32 price = 40;

  MergeCompanies(buyer, target, price);

  EXPECT_EQ(static_cast<i32>(target->active), 0);
  EXPECT_EQ(GetCompanyIndex(target), -1);
  EXPECT_EQ(GetTrackPiece(pieceId)->owner, buyer->id);
  EXPECT_EQ(GetTrain(trainId)->company, buyer->id);
  EXPECT_EQ(buyer->trainCount, buyerTrains + 1);
  EXPECT_EQ(GetStation(stationId)->owner, buyer->id);
  EXPECT_EQ(GetBuilding(hallId)->owner, buyer->id);
  EXPECT_EQ(buyer->stationCount, buyerStations + 1);
  EXPECT_EQ(GetBuilding(industryId)->owner, buyer->id);
  EXPECT_EQ(buyer->trackCells, 9);
  EXPECT_EQ(buyer->territories[3].rights, 0);  // rights stay behind
  // 5 + 18 bonds: 20 kept, the last three dropped; the bond account is the list.
  EXPECT_EQ(buyer->bondCount, 20);
  EXPECT_EQ(buyer->bonds[19].amount, 64000);
  EXPECT_DOUBLE_EQ(buyer->accounts[ACCT_BONDS], -BondListSum(buyer));
  EXPECT_DOUBLE_EQ(AccountSum(buyer), 0);
  // Payouts in real money, the short seller paying; the buyer pays for every share.
  EXPECT_DOUBLE_EQ(other->cash, otherCash + 400000);
  EXPECT_DOUBLE_EQ(human->cash, humanCash - 80000);
  EXPECT_DOUBLE_EQ(buyer->accounts[ACCT_CASH], buyerCash + targetCash - static_cast<f64>(price) * shares);
  EXPECT_DOUBLE_EQ(buyer->accounts[ACCT_EQUITY],
                   buyerEquity + targetEquity + static_cast<f64>(price) * shares - droppedDebt);
  EXPECT_EQ(buyer->active, 1);
}

TEST_F(Votes, AMergerPayoutPastTwoToTheThirtyOneIsPaidWhole) {
  const i32 buyerId = Found(human), targetId = Found(nullptr, 2000000);
  Company* buyer = GetCompany(buyerId);
  Company* target = GetCompany(targetId);
  Hold(other, target, 1500000);
  const f64 cash = other->cash;
  MergeCompanies(buyer, target, 60000);
  EXPECT_DOUBLE_EQ(other->cash, cash + 60000.0 * 1500000);
}

TEST_F(Votes, ATargetHeldByComputersAndTheMarketIsDecidedAtOnce) {
  const i32 buyerId = Found(human), targetId = Found(computer, 500000);
  Company* buyer = GetCompany(buyerId);
  Company* target = GetCompany(targetId);
  Hold(computer, target, 100000);
  Hold(human, target, 20000);  // the offeror's chairman votes yes and is not asked
  const i32 generous = TruncateToI32(GetSharePrice(target, 0, 0)) * 20;
  const i32 id = CreateMergerVote(buyer->id, target->id, generous);
  EXPECT_NE(id, 0);
  EXPECT_EQ(GetMergerVote(id), nullptr);  // tallied and deleted
  EXPECT_EQ(target->active, 0);
  EXPECT_EQ(buyer->lastMergerAttempt, 0);  // a merger sets no bar
}

TEST_F(Votes, AnOfferWaitsForHumanHoldersThenFailsAndBarsTheOfferorForAYear) {
  const i32 buyerId = Found(human), targetId = Found(computer, 500000);
  Company* buyer = GetCompany(buyerId);
  Company* target = GetCompany(targetId);
  Hold(other, target, 300000);
  gGameState.Minute = 2000000;
  const std::vector<u8> offer =
      MakeGameCommand(CMD_MERGER_OFFER, {{"company", static_cast<double>(buyer->id)},
                                         {"target", static_cast<double>(target->id)}, {"price", 1}});
  ExecuteGameCommand(offer.data());
  MergerVote* vote = GetMergerVoteByIndex(0);
  ASSERT_NE(vote, nullptr);
  EXPECT_EQ(vote->answered[other->id], 0);
  EXPECT_EQ(vote->answered[human->id], 1);
  // Another player's answer for him is dropped by the host; his own no decides.
  const std::vector<u8> no = MakeGameCommand(
      CMD_MERGER_VOTE, {{"vote", static_cast<double>(vote->id)}, {"player", static_cast<double>(other->id)}});
  const i32 voteId = vote->id;
  ExecuteGameCommand(no.data());
  EXPECT_EQ(GetMergerVote(voteId), nullptr);
  EXPECT_EQ(target->active, 1);
  EXPECT_EQ(buyer->lastMergerAttempt, 2000000);
  EXPECT_NE(gLastVoteReport.find("300,000"), std::string::npos) << gLastVoteReport;
  // A repeated answer finds no vote; a new offer within the year is refused
  // without a draw, a year later it is made.
  struct Case {
    i32 minute;
    i32 refusal;
  } cases[] = {{2000000 + MERGER_RETRY_MINUTES - 1, 388}, {2000000 + MERGER_RETRY_MINUTES, 0}};
  for (const Case& k : cases) {
    gGameState.Minute = k.minute;
    EXPECT_EQ(GetMergerOfferRefusal(buyer), k.refusal) << k.minute;
  }
  gGameState.Minute = 2000000 + MERGER_RETRY_MINUTES - 1;
  const std::vector<u8> before = SnapshotWorldState();
  ExecuteGameCommand(no.data());
  ExecuteGameCommand(offer.data());
  EXPECT_TRUE(SnapshotWorldState() == before);
  gGameState.RuleFlags[RULE_COMPANY_MANAGEMENT] = 0;
  EXPECT_EQ(GetMergerOfferRefusal(buyer), 23);
}

TEST_F(Votes, APoorChairmanAgainstAStrongBidderGivesTheBidderEveryUnheldThousand) {
  Company* company = GetCompany(Found(computer, 500000));
  company->chairmanRating = -30;
  other->rating = 40;
  Hold(other, company, 50500);  // a tenth and a little more
  const std::vector<u8> bid = MakeGameCommand(
      CMD_CHAIRMAN_BID, {{"company", static_cast<double>(company->id)}, {"player", static_cast<double>(other->id)}});
  ExecuteGameCommand(bid.data());
  EXPECT_EQ(company->chairman, other->id);
  EXPECT_EQ(GetChairmanshipVoteByIndex(0), nullptr);
  // 449500 unheld shares: 449000 vote for the bidder.
  EXPECT_NE(gLastVoteReport.find("449,000"), std::string::npos) << gLastVoteReport;
  EXPECT_EQ(other->failedBidMinute, 0);
}

TEST_F(Votes, AComputerChairmanVotesNoAndAFailedBidIsRemembered) {
  Company* company = GetCompany(Found(computer, 500000));
  company->chairmanRating = -30;
  other->rating = 40;
  Hold(computer, company, 300000);
  Hold(other, company, 60000);
  gGameState.Minute = 900000;
  const u32 draws = gRandomDrawCount;
  const i32 id = CreateChairmanshipVote(company->id, other->id);
  EXPECT_EQ(gRandomDrawCount - draws, 1u);  // the appeal only; the chairman draws nothing
  EXPECT_EQ(GetChairmanshipVote(id), nullptr);
  EXPECT_EQ(company->chairman, computer->id);
  EXPECT_EQ(other->failedBidMinute, 900000);
  // Against: the chairman's 300000 and the rest; for: 60000 and the 140000 unheld.
  EXPECT_NE(gLastVoteReport.find("300,000"), std::string::npos) << gLastVoteReport;
  EXPECT_NE(gLastVoteReport.find("200,000"), std::string::npos) << gLastVoteReport;
  // The next bid within the year is refused; a year later it may be made.
  EXPECT_EQ(CanBidForChair(company->id, other->id), 0);
  gGameState.Minute = 900000 + MERGER_RETRY_MINUTES;
  EXPECT_EQ(CanBidForChair(company->id, other->id), 1);
  Hold(other, company, 49999);  // less than a tenth
  EXPECT_EQ(CanBidForChair(company->id, other->id), 0);
}

}  // namespace
