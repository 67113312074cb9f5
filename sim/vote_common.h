// What merger and chairmanship votes share: the holders walk, the question
// box, the answer command and the report (the runner prints the last one).
#pragma once

#include <string>

#include "fvn_types.h"
#include "sim/company_value.h"
#include "sim/player.h"
#include "world/world_pools.h"

struct Company;

enum : i32 {
  VOTE_ANSWER_YES = 1,
  VOTE_ANSWER_NO = 2,
  VOTE_TEXT_WIDTH = 20,  // numbers and money in votes and offers are written whole
};

// The record's name as a terminated string.
std::string CompanyNameOf(const Company* company);
std::string PlayerNameOf(const Player* player);
// The player's holding of the company (0 when it is not listed).
i32 HoldingOf(const Player* player, const Company* company);
// 1 while some player's answer is awaited.
bool IsVoteAwaited(const u8* answered);

// Runs fn(player, holding) for every active player in pool order with a
// positive holding of the company and an id a vote can index.
template <typename Fn>
void ForEachHolder(const Company* company, Fn fn) {
  const i32 column = GetCompanyIndex(company);
  for (i32 n = 0; column >= 0 && gPlayerPool && n < gPlayerPool->GetCount(); ++n) {
    const Player* player = GetPlayerByIndex(n);
    if (!player || player->active != 1 || player->id < 0 || player->id >= 128) continue;
    if (player->holdings[column] > 0) fn(player, player->holdings[column]);
  }
}

// The holding as a whole number and as a percentage of the shares.
struct HoldingTexts {
  std::string holding, fraction;
};
HoldingTexts FormatHolding(i32 holding, i32 shares);

// Records the answer of CMD_MERGER_VOTE or CMD_CHAIRMAN_VOTE (vote id at 12,
// player at 16, yes at 17) into the vote, when it awaits that player's
// answer: true when it was recorded.
template <typename Vote>
bool RecordVoteAnswer(Vote* vote, const u8* command) {
  const i32 player = command[16];
  if (!vote || player >= 128 || vote->answered[player]) return false;
  vote->answered[player] = 1;
  vote->yes[player] = command[17] ? 1 : 0;
  return true;
}

// Asks the local player the yes/no question (style 3); VOTE_ANSWER_YES,
// VOTE_ANSWER_NO, or 0 when no box can be shown (no window manager).
i32 AskVoteQuestion(const char* question);
// Posts the answer as a CMD_MERGER_VOTE or CMD_CHAIRMAN_VOTE command.
void PostVoteAnswer(i32 type, i32 vote, i32 player, bool yes);
// The report of a tally (style 1 box): the result, then the holders for and
// against with their holdings, the unheld shares' part and each side's total.
// Also the text the box shows, for the caller's record.
std::string ReportVote(const char* result, const Company* company, const u8* yes, i32 unheld, i32 unheldFor,
                       i64 votesFor);
// The text of the last report (diagnostics and tests).
extern std::string gLastVoteReport;
