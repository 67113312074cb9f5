// Hostile commands against the real records: each is dropped by the host's
// check of a client's command, or runs and leaves the world byte-identical
// without a draw of the game generator. And the same conditions met do run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_value.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/votes.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

// Builds commands as a client would send them, offers them to AcceptClientCommand under a sender's
// session id, and executes those that pass. The fixture sets up two human players in separate
// sessions, a computer player and three companies, one of them dissolved. The first test runs a
// table of bad commands and compares a snapshot of the world from before and after; the second
// runs good ones on the same setup and then switches conditions off. Ids, dates and holdings in
// the setup build on one another, so its steps keep their order.
enum : i32 { SESSION_A = 11, SESSION_B = 12 };

// Player a founds mine and computer founds theirs; b founds nothing but holds shares in mine,
// which makes him a voter when mine is the target of a merger.
class HostileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    world = BuildSmallWorld({.players = 3, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    memset(gGameState.ManagerAvailable, 1, sizeof gGameState.ManagerAvailable);
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
    gGameState.ChairOption = 1;
    gLocalPlayerId = 0;
    gGameStarted = 1;
    a = GetPlayer(world.players[0]);
    computer = GetPlayer(world.players[1]);
    b = GetPlayer(world.players[2]);
    b->human = 1;
    a->sessionPlayer = SESSION_A;
    b->sessionPlayer = SESSION_B;
    // 80000 shares at 62.5 each; pointers once the foundings have moved the pool.
    const i32 mineId = FoundCompany(a->id, -1, nullptr, 5000000);
    const i32 theirsId = FoundCompany(computer->id, -1, nullptr, 5000000);
    goneId = FoundCompany(0, -1, nullptr, 500000);
    mine = GetCompany(mineId);
    theirs = GetCompany(theirsId);
    gone = GetCompany(goneId);
    // The tools flag is up for this one bond and down again before a test starts, because the flag
    // also lifts conditions that the tests expect to refuse a command.
    gToolsEnabled = 1;
    ASSERT_EQ(IssueBond(mine, 500000, 30, 0), 1);
    gToolsEnabled = 0;
    DissolveCompany(gone, 0);
    // Years later, with a stock issue long ago.
    gGameState.Minute = 20 * 483840;
    // The year moves first, as the two dates below are counted back from the new year. The last
    // stock issue then lies three years back, so the one-year wait between issues is over.
    gGameState.Date.year = static_cast<u16>(gGameState.Date.year + 3);
    mine->lastStockIssueDate.year = static_cast<u16>(gGameState.Date.year - 3);
    // The fixture gives out no other holding in mine, and the first test relies on that when it
    // counts the unheld shares as all but these 5000.
    b->holdings[GetCompanyIndex(mine)] = 5000;
    // Two years back is inside the four-year limit, so the bankruptcy row is refused for its date.
    mine->lastBankruptcyYear = gGameState.Date.year - 2;
    gGameState.MinBondRating = 0;
  }
  // These flags are globals that outlive the fixture object. Google Test calls TearDown after a
  // fatal assertion too, so they do not leak into the next test.
  void TearDown() override {
    gGameStarted = 0;
    gToolsEnabled = 0;
    EndSmallWorldGame();
  }
  // A double can stand in a braced field list as it is, while an integer variable there would be a
  // narrowing conversion. A constant such as 200 needs no cast.
  double Id(const Company* c) const { return static_cast<double>(c->id); }
  double Id(const Player* p) const { return static_cast<double>(p->id); }

  SmallWorld world;
  Player* a = nullptr;
  Player* b = nullptr;
  Player* computer = nullptr;
  Company* mine = nullptr;
  Company* theirs = nullptr;
  Company* gone = nullptr;
  // Rows about the dissolved company take its id from here and do not read it from the record
  // after the dissolution.
  i32 goneId = 0;
};

// One row of the table: fields and type make the command, and sender is the session player it is
// said to come from.
struct Hostile {
  const char* what;
  i32 type;
  CommandFields fields;
  i32 sender;
  bool dropped;  // by the host's check, else it runs and changes nothing
};

// The rows share one world. That works because a row is expected to leave it as it was, so a later
// row still finds the state that its refusal depends on.
TEST_F(HostileCommands, AreDroppedByTheHostOrChangeNothing) {
  // A vote that awaits player b's answer, answered once already below.
  const std::vector<u8> offer =
      MakeGameCommand(CMD_MERGER_OFFER, {{"company", Id(theirs)}, {"target", Id(mine)}, {"price", 1}});
  ExecuteGameCommand(offer.data());
  MergerVote* vote = GetMergerVoteByIndex(0);
  ASSERT_NE(vote, nullptr);
  const double voteId = vote->id;
  // Zero means that an answer is still awaited. The check proves that b was asked at all, without
  // which the repeated vote would not be a repetition.
  ASSERT_EQ(vote->answered[b->id], 0);
  vote->answered[b->id] = 1;  // his answer is in; a computer holder keeps the vote open
  vote->answered[computer->id] = 0;
  // With 80000 shares this is 75000, so the buy-back row asks for 76000, one lot of 1000 more than
  // can be bought.
  const i32 unheld = mine->shares - 5000;
  const i32 block = GetShareIssueBlock(mine);
  // The chair for b at theirs appears twice with the same fields: from SESSION_A it is dropped
  // because b is not that sender's player, from SESSION_B it is accepted and has to fail on the
  // majority. The two bond rows each change one value of the standard bond, 500000 for 30 years,
  // which the second test shows to run.
  const std::vector<Hostile> rows = {
      {"another player's trade", CMD_TRADE_STOCK, {{"player", Id(b)}, {"company", Id(mine)}, {"direction", 1}},
       SESSION_A, true},
      {"another player's vote", CMD_MERGER_VOTE, {{"vote", voteId}, {"player", Id(b)}, {"yes", 1}}, SESSION_A, true},
      {"a computer company's issue", CMD_ISSUE_STOCK, {{"company", Id(theirs)}, {"count", 1000}}, SESSION_A, true},
      {"a chair taken for another player", CMD_INSTALL_CHAIRMAN, {{"player", Id(b)}, {"company", Id(theirs)}},
       SESSION_A, true},
      {"company id 200", CMD_TRADE_STOCK, {{"player", Id(a)}, {"company", 200}, {"direction", 1}}, SESSION_A, false},
      {"a dissolved company's shares", CMD_TRADE_STOCK,
       {{"player", Id(a)}, {"company", static_cast<double>(goneId)}, {"direction", 1}}, SESSION_A, false},
      {"a bid for a dissolved company", CMD_CHAIRMAN_BID,
       {{"company", static_cast<double>(goneId)}, {"player", Id(a)}}, SESSION_A, false},
      {"1500 shares issued", CMD_ISSUE_STOCK, {{"company", Id(mine)}, {"count", 1500}}, SESSION_A, false},
      {"more than the block issued", CMD_ISSUE_STOCK, {{"company", Id(mine)}, {"count", block + 1000.0}}, SESSION_A,
       false},
      {"a buy-back past the unheld shares", CMD_ISSUE_STOCK,
       {{"company", Id(mine)}, {"count", -static_cast<double>(unheld + 1000)}}, SESSION_A, false},
      {"a repeated vote", CMD_MERGER_VOTE, {{"vote", voteId}, {"player", Id(b)}, {"yes", 1}}, SESSION_B, false},
      {"a vote nobody asked for", CMD_MERGER_VOTE, {{"vote", voteId}, {"player", Id(a)}, {"yes", 1}}, SESSION_A,
       false},
      {"a bid without a tenth", CMD_CHAIRMAN_BID, {{"company", Id(theirs)}, {"player", Id(a)}}, SESSION_A, false},
      {"a chair taken without the majority", CMD_INSTALL_CHAIRMAN, {{"player", Id(b)}, {"company", Id(theirs)}},
       SESSION_B, false},
      {"a bond of 400000", CMD_ISSUE_BOND, {{"company", Id(mine)}, {"amount", 400000}, {"term", 30}}, SESSION_A,
       false},
      {"a bond for 20 years", CMD_ISSUE_BOND, {{"company", Id(mine)}, {"amount", 500000}, {"term", 20}}, SESSION_A,
       false},
      {"a second bankruptcy within four years", CMD_DECLARE_BANKRUPTCY, {{"company", Id(mine)}}, SESSION_A, false},
      {"a merger offer at price 0", CMD_MERGER_OFFER, {{"company", Id(mine)}, {"target", Id(theirs)}, {"price", 0}},
       SESSION_A, false},
      {"a merger offer beyond the cash", CMD_MERGER_OFFER,
       {{"company", Id(mine)}, {"target", Id(theirs)}, {"price", 60000}}, SESSION_A, false},
      {"a merger offer with itself", CMD_MERGER_OFFER, {{"company", Id(mine)}, {"target", Id(mine)}, {"price", 9}},
       SESSION_A, false},
  };
  for (const Hostile& row : rows) {
    const std::vector<u8> command = MakeGameCommand(row.type, row.fields);
    const i32 accepted = AcceptClientCommand(command.data(), static_cast<i32>(command.size()), row.sender);
    EXPECT_EQ(accepted, row.dropped ? 0 : 1) << row.what;
    // A dropped command is not executed, just as a host would not run it, so its effect on the
    // world is not tested here.
    if (row.dropped) continue;
    // Taken anew for each row, so a row that does change the world fails by itself and does not
    // make the rows after it fail too.
    const std::vector<u8> before = SnapshotWorldState();
    ExecuteGameCommand(command.data());
    EXPECT_TRUE(SnapshotWorldState() == before) << row.what;
  }
}

// Counterpart of the table above: it shows that the refusals there come from the broken condition
// and not from a setup in which nothing could run.
TEST_F(HostileCommands, TheSameCommandsWithTheirConditionsMetRun) {
  struct Allowed {
    const char* what;
    i32 type;
    CommandFields fields;
    std::function<bool()> done;
  };
  const i32 shares = mine->shares, block = GetShareIssueBlock(mine);
  // The row below writes the count as 4000, so the block must be exactly that, a twentieth of the
  // 80000 shares.
  ASSERT_EQ(block, 4000);
  // The account already carries the fixture's bond. It runs negative for debt, so another bond of
  // 500000 lowers it by that amount.
  const f64 bonds = mine->accounts[ACCT_BONDS];
  // The order matters for the last row: the fixture's bond and the standard bond make two, and
  // repaying bond 0 leaves one. The done functions capture by reference and read mine after the
  // command has run.
  const std::vector<Allowed> rows = {
      {"the block issued", CMD_ISSUE_STOCK, {{"company", Id(mine)}, {"count", 4000}},
       [&] { return mine->shares == shares + block; }},
      {"the standard bond", CMD_ISSUE_BOND, {{"company", Id(mine)}, {"amount", 500000}, {"term", 30}},
       [&] { return mine->accounts[ACCT_BONDS] == bonds - 500000; }},
      {"a repayment within the cash", CMD_REPAY_BOND, {{"company", Id(mine)}, {"bond", 0}},
       [&] { return mine->bondCount == 1; }},
  };
  for (const Allowed& row : rows) {
    const std::vector<u8> command = MakeGameCommand(row.type, row.fields);
    EXPECT_EQ(AcceptClientCommand(command.data(), static_cast<i32>(command.size()), SESSION_A), 1) << row.what;
    ExecuteGameCommand(command.data());
    EXPECT_TRUE(row.done()) << row.what;
  }
  // An issue within a year of the last one is refused; so is anything with its rule off.
  const std::vector<u8> again = MakeGameCommand(CMD_ISSUE_STOCK, {{"company", Id(mine)}, {"count", 4000}});
  EXPECT_EQ(MeetsCommandConditions(again.data()), 0);
  // The tools flag lifts the wait of a year between issues, but as the next check shows it does
  // not override a rule that is switched off.
  gToolsEnabled = 1;
  EXPECT_EQ(MeetsCommandConditions(again.data()), 1);
  gGameState.RuleFlags[RULE_ISSUE_STOCK] = 0;
  EXPECT_EQ(MeetsCommandConditions(again.data()), 0);
  // Lowered again so that the dividend is judged under ordinary conditions, with its own rule off.
  gToolsEnabled = 0;
  const std::vector<u8> dividend = MakeGameCommand(CMD_SET_DIVIDEND, {{"company", Id(mine)}, {"dividend", 1}});
  gGameState.RuleFlags[RULE_SET_DIVIDEND] = 0;
  EXPECT_EQ(MeetsCommandConditions(dividend.data()), 0);
}

}  // namespace
