// Chairmanship votes: a bid for a company's chair, its vote, tally and report.
#include <cmath>
#include <cstring>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/random.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "sim/vote_common.h"
#include "sim/votes.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  TEXT_BID_PASSED = 26,
  TEXT_BID_FAILED = 28,
  TEXT_BID_QUESTION = 165,
  TEXT_NO_CHAIRMAN = 531,
  RULES_BID_DISSOLVED_CHECK = 9005,
  // The 12 bytes before the payload, then one byte each for company and player, so both ids must
  // fit in a byte.
  CHAIRMAN_BID_BYTES = 14,
};

bool ChairButtonsAllowed() { return gGameState.ChairOption && gGameState.RuleFlags[RULE_TAKE_CHAIR]; }

}  // namespace

i32 CanBidForChair(i32 companyId, i32 playerId) {
  const Company* company = GetLiveCompany(companyId);
  const Player* player = GetLivePlayer(playerId);
  if (!company || !player || !ChairButtonsAllowed()) return 0;
  if (GetOwnershipFraction(player, company) < 0.1) return 0;
  // 0 stands for no failed bid yet; otherwise the waiting time since the last failure must have
  // run out.
  return player->failedBidMinute == 0 ||
         static_cast<i64>(gGameState.Minute) - player->failedBidMinute >= MERGER_RETRY_MINUTES;
}

i32 CanInstallChairman(i32 companyId, i32 playerId) {
  const Company* company = GetLiveCompany(companyId);
  const Player* player = GetLivePlayer(playerId);
  if (!company || !player || !ChairButtonsAllowed()) return 0;
  // Exactly half is not enough. Unlike a bid, this asks for no waiting time after a failed vote.
  return gToolsEnabled || GetOwnershipFraction(player, company) > 0.5;
}

void PostChairmanshipBid(i32 company, i32 player) {
  u8 command[CHAIRMAN_BID_BYTES];
  InitGameCommand(command, CMD_CHAIRMAN_BID, sizeof command);
  command[12] = static_cast<u8>(company);
  command[13] = static_cast<u8>(player);
  PostGameCommand(command);
}

i32 CreateChairmanshipVote(i32 companyId, i32 bidder) {
  Company* company = GetCompany(companyId);
  if (!company || !gChairmanshipVotePool || bidder < 0 || bidder >= VOTE_PLAYER_SLOTS) return 0;
  const i32 id = gChairmanshipVotePool->Add(nullptr);
  ChairmanshipVote* vote = GetChairmanshipVote(id);
  if (!vote) return 0;
  vote->id = id;
  vote->company = static_cast<u16>(companyId);
  vote->bidder = static_cast<u16>(bidder);
  // Everyone starts as answered, so only the human holders reopened below are waited for; computer
  // players decide in the tally.
  memset(vote->answered, 1, sizeof vote->answered);
  memset(vote->yes, 0, sizeof vote->yes);
  if (GetRulesVersion() >= RULES_BID_DISSOLVED_CHECK && company->active != 1) return id;
  ForEachHolder(company, [&](const Player* player, i32) {
    if (player->id == bidder)
      vote->yes[player->id] = 1;
    else if (player->human)
      vote->answered[player->id] = 0;
  });
  // With no human holder to wait for, the vote is decided and deleted right here, so the id
  // returned may already be out of use.
  TallyChairmanshipVote(id);
  return id;
}

void AskChairmanshipVote(const u8* command) {
  Company* company = GetLiveCompany(command[12]);
  Player* bidder = GetLivePlayer(command[13]);
  if (!company || !bidder) return;
  // What the company screen checked, alike on every machine.
  if (!CanBidForChair(company->id, bidder->id)) return;
  // The vote is created before anything that depends on the local player, so the record does not
  // differ between machines.
  const i32 id = CreateChairmanshipVote(company->id, bidder->id);
  const Player* local = GetPlayer(gLocalPlayerId);
  const ChairmanshipVote* vote = GetChairmanshipVote(id);
  // The vote may already be gone after an immediate tally. A local player who holds no shares is
  // still marked as answered and is not asked.
  if (!vote || !local || local->id == bidder->id || local->id >= VOTE_PLAYER_SLOTS || vote->answered[local->id])
    return;
  const HoldingTexts held = FormatHolding(HoldingOf(local, company), company->shares);
  const Player* chairman = GetPlayer(company->chairman);
  const std::string chairName = chairman ? PlayerNameOf(chairman) : std::string(GetText(TEXT_NO_CHAIRMAN));
  const std::string bidderName = PlayerNameOf(bidder), companyName = CompanyNameOf(company);
  char question[1024];
  FormatText(question, sizeof question, GetText(TEXT_BID_QUESTION), bidderName.c_str(), companyName.c_str(),
             chairName.c_str(), held.holding.c_str(), companyName.c_str(), held.fraction.c_str(),
             bidderName.c_str());
  const i32 answer = AskVoteQuestion(question);
  // The answer travels as a command and is entered by RecordChairmanshipVote, not here. An answer
  // of 0 posts nothing and leaves the vote open.
  if (answer) PostVoteAnswer(CMD_CHAIRMAN_VOTE, id, local->id, answer == VOTE_ANSWER_YES);
}

void RecordChairmanshipVote(const u8* command) {
  ChairmanshipVote* vote = GetChairmanshipVote(LoadLeI32(command + 12));
  // The id is read only after a true result, so RecordVoteAnswer must return false for a vote that
  // no longer exists.
  if (RecordVoteAnswer(vote, command)) TallyChairmanshipVote(vote->id);
}

void TallyChairmanshipVote(i32 id) {
  ChairmanshipVote* vote = GetChairmanshipVote(id);
  // Each recorded answer leads here, but nothing is counted until the last awaited one is in.
  if (!vote || IsVoteAwaited(vote->answered)) return;
  Company* company = GetCompany(vote->company);
  Player* bidder = GetPlayer(vote->bidder);
  if (!company || !bidder) return;
  if (GetRulesVersion() >= RULES_BID_DISSOLVED_CHECK && company->active != 1) return;
  // Support for the bidder as a share from 0 to 1: a chairman rating of 6, a bidder rating of 40
  // and a draw of 0 give 0.2 - 0.1 + 0.5 = 0.6.
  f64 a = 0.2 - company->chairmanRating / 60.0 + bidder->rating / 80.0 + RandomRange(-10, 10) / 100.0;
  a = a < 0 ? 0 : a > 1 ? 1 : a;
  const i32 unheld = GetUnheldShares(company);
  // Unheld shares vote in whole blocks of 1000: 25500 shares at 0.6 make 15300, counted as 15000.
  const i32 unheldFor = TruncateToI32(std::trunc(unheld * a)) / 1000 * 1000;
  i64 votesFor = unheldFor;
  ForEachHolder(company, [&](const Player* player, i32 holding) {
    if (!player->human) {
      // A computer player in the chair votes against the bid without a draw. The others use two
      // draws each, so the order of holders affects the outcome.
      if (player->chairedCompany == company->id) {
        vote->yes[player->id] = 0;
      } else {
        const i32 draw = RandomRange(0, 100);
        // With support 0.6 and a second draw of 10 the limit is about 70, so a first draw of 50 is
        // a yes.
        vote->yes[player->id] = draw < (a + RandomRange(-20, 20) / 100.0) * 100 ? 1 : 0;
      }
    }
    if (vote->yes[player->id]) votesFor += holding;
  });
  // An even split fails: of 100000 shares, 50000 in favour are not enough.
  const bool passed = votesFor > company->shares / 2;
  // Starts the waiting time that CanBidForChair checks.
  if (!passed) bidder->failedBidMinute = gGameState.Minute;
  ReportVote(GetText(passed ? TEXT_BID_PASSED : TEXT_BID_FAILED), company, vote->yes, unheld, unheldFor, votesFor);
  // Copied out because the vote is deleted before the new chairman is installed; the report above
  // still needed its answers.
  const i32 player = vote->bidder;
  DeleteChairmanshipVote(id);
  if (passed) InstallChairman(company, player);
}
