// Runner lines for players and companies: create a player, found a company
// through the found-company command's executor, and print the books.
#include <cstdio>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "screens/player_detail.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/vote_common.h"
#include "sim/votes.h"
#include "tools/fvntool/world_script.h"
#include "world/world_pools.h"

namespace {

// The last field of the command RunFound fills, the investment, starts at byte 49 and takes four,
// so 49 + 4 = 53. The size field sent in the command and the buffer both use this constant, so a
// change to the layout must change it too.
enum : i32 { FOUND_COMMAND_BYTES = 53 };

// The line handlers here call this after Expect, so a badly formed line is reported as such even
// when there is no world. Fail records the text and gives false, which the handler passes on.
bool NeedWorld(ScriptLine* line) {
  if (gPlayerPool && gCompanyPool) return true;
  return line->Fail("no world yet (use 'new W H' or 'scenario' first)");
}

// Words from `first` on, joined by blanks.
std::string JoinWords(const ScriptLine& line, size_t first) {
  // Gives an empty string when the line has no word at `first`. With first = 1, the words
  // "player", "Ann", "Lee" give "Ann Lee".
  std::string text;
  for (size_t i = first; i < line.words.size(); ++i) text += (text.empty() ? "" : " ") + line.words[i];
  return text;
}

// The seat fields of a player line, as the editor's players page sets them
// (Player bytes 1327..1331 and the cash); false with the line failed.
bool SetSeatFields(ScriptLine* line, Player* player) {
  // Each FieldNumber call takes the player's present value as its default, so a field left off the
  // line keeps what the player has. All checks come before the first write to the player, so a
  // refused line changes none of these fields.
  long personality, optional, spare;
  if (!line->FieldNumber("personality", 0, PERSONALITY_COUNT - 1, player->personality, &personality) ||
      !line->FieldNumber("optional", 0, 1, player->setupFlags[0], &optional) ||
      !line->FieldNumber("spare", 0, 1, player->setupFlags[3], &spare))
    return false;
  // Both flags start from the present seat and are replaced together only when allowed= is given.
  u8 computer = player->setupFlags[1], human = player->setupFlags[2];
  if (line->fields.count("allowed")) {
    const std::string allowed = line->fields["allowed"];
    if (allowed != "human" && allowed != "computer" && allowed != "either")
      return line->Fail("allowed=" + allowed + " is not human, computer or either");
    // "human" gives human 1 and computer 0, "computer" the reverse, and "either" sets both. With
    // the three words checked above, at least one flag ends up set.
    human = allowed != "computer";
    computer = allowed != "human";
  }
  // The first seat is always filled and open to humans (the page's texts 2290 and 2291).
  const Player* first = GetActivePlayer(0);
  // Tests the values about to be stored, not the old ones, so optional=1 or allowed=computer is
  // refused when the player is the first active one.
  if (first && first->id == player->id && (optional || !human))
    return line->Fail("the first player's seat must be required and open to humans");
  // Cash is touched only when the field is present, so a player otherwise keeps the amount
  // CreatePlayer gave. The default 0 in the call below therefore never comes into use.
  if (line->fields.count("cash")) {
    long cash;
    if (!line->FieldNumber("cash", -99999999999L, 99999999999L, 0, &cash)) return false;
    player->cash = static_cast<f64>(cash);
  }
  player->personality = static_cast<i8>(personality);
  // The personality's portrait replaces the player's only when the line names a personality; a
  // default carried over from the player leaves the portrait alone.
  if (line->fields.count("personality")) player->portrait = gPersonalities[personality].portrait;
  player->setupFlags[0] = static_cast<u8>(optional);
  player->setupFlags[1] = computer;
  player->setupFlags[2] = human;
  player->setupFlags[3] = static_cast<u8>(spare);
  return true;
}

// player [NAME...] [human=0|1] [personality=P] [portrait=0..40] [optional=0|1] [allowed=human|computer|either]
//   [spare=0|1] [cash=N]
bool RunPlayer(ScriptLine* line, FILE* out) {
  // The list ends with a null pointer because Expect is given no count. The word limits 1 to 8 in
  // that call leave room for the line's own name and up to seven words of player name.
  static const char* const kFields[] = {"human", "personality", "portrait", "optional", "allowed", "spare", "cash", nullptr};
  long human, portrait;
  if (!line->Expect(1, 8, kFields) || !NeedWorld(line) || !line->FieldNumber("human", 0, 1, 1, &human) ||
      !line->FieldNumber("portrait", 0, PLAYER_PORTRAITS, 0, &portrait))
    return false;
  const std::string name = JoinWords(*line, 1);
  // An id of 0 means no player was made, so it is tested before GetPlayer is asked for the record.
  const int id = CreatePlayer(0, name.c_str(), "", 0);
  if (!id) return line->Fail("no player was made (32 active, or the next id would pass 127)");
  Player* player = GetPlayer(id);
  player->human = static_cast<i32>(human);
  // Runs before portrait= is applied, since personality= sets a portrait as well. With both on the
  // line, the explicit portrait must be written last to win.
  if (!SetSeatFields(line, player)) return false;
  // The face a profile or a personality gives a player, chosen here without changing how he plays.
  if (line->fields.count("portrait")) player->portrait = static_cast<u8>(portrait);
  fprintf(out, "player %d %s cash=%.2f\n", id, player->name, player->cash);
  return true;
}

// set-cash PLAYER AMOUNT: the cash changed here alone, outside the command
// path, as a machine that has fallen out of step would hold it.
bool RunSetCash(ScriptLine* line, FILE* out) {
  long id, amount;
  if (!line->Expect(3, 3, nullptr) || !NeedWorld(line) || !line->Number(1, 1, 127, &id) ||
      !line->Number(2, INT32_MIN, INT32_MAX, &amount))
    return false;
  Player* player = GetPlayer(static_cast<int>(id));
  if (!player) return line->Fail("no player " + std::to_string(id));
  // Written straight into the record with no command posted, so a command log recorded during the
  // run holds no trace of this change and replaying that log does not repeat it.
  player->cash = static_cast<f64>(amount);
  fprintf(out, "player %ld cash=%.2f here alone\n", id, player->cash);
  return true;
}

// found PLAYER CAPITAL [investment=N] [logo=L] [NAME...]
bool RunFound(ScriptLine* line, FILE* out) {
  // The name is not a field: it is the words from the fourth on, so NAME may hold blanks. Ten
  // words at most leave seven for it.
  static const char* const kFields[] = {"investment", "logo", nullptr};
  long player, capital, investment, logo;
  if (!line->Expect(3, 10, kFields) || !NeedWorld(line) || !line->Number(1, 1, 127, &player) ||
      !line->Number(2, 0, INT32_MAX, &capital) || !line->FieldNumber("investment", 0, INT32_MAX, 0, &investment) ||
      !line->FieldNumber("logo", 0, 255, 255, &logo))
    return false;
  const std::string name = JoinWords(*line, 3);
  // Zeroed first, so bytes 8 to 11, which no line below sets, and the unused tail of the name go
  // to the executor as 0.
  u8 command[FOUND_COMMAND_BYTES] = {};
  StoreLe32(command, static_cast<u32>(CMD_FOUND_COMPANY));
  StoreLe32(command + 4, FOUND_COMMAND_BYTES);
  command[12] = static_cast<u8>(player);
  // The limit of 31 counts the terminator, so a longer name is cut to 30 characters. The name then
  // ends by byte 43 and cannot reach the logo at byte 44.
  snprintf(reinterpret_cast<char*>(command + 13), 31, "%s", name.c_str());
  command[44] = static_cast<u8>(logo);
  StoreLe32(command + 45, static_cast<u32>(capital));
  StoreLe32(command + 49, static_cast<u32>(investment));
  // Success is judged by comparing the number of active companies before and after the call. The
  // executor is called directly instead of through PostGameCommand, so the count can be read on
  // the next line.
  const i32 before = CountActiveCompanies();
  ExecuteFoundCompanyCommand(command);
  // A refusal is printed as a result and the line still succeeds, so a script can test for it.
  // This path does not consult --strict.
  if (CountActiveCompanies() == before) {
    fprintf(out, "found refused\n");
    return true;
  }
  // Relies on a new company taking the last place in the active order; if that order changed, this
  // would print another company's figures.
  const Company* company = GetActiveCompany(CountActiveCompanies() - 1);
  fprintf(out, "founded %d %s logo=%d shares=%d price=%g\n", company->id, company->name, company->logo,
          company->shares, static_cast<double>(company->sharePrice));
  return true;
}

void PrintCompany(Company* company, FILE* out) {
  // The index k below serves both this list and company->accounts, so the names must stay in the
  // order of the ACCT_ constants. An account added without a name here would leave a null pointer
  // for %s.
  static const char* const kAccounts[ACCT_COUNT] = {"cash",   "stations",   "rights", "track",
                                                    "trains", "industries", "bonds",  "equity"};
  // The price is worked out by GetSharePrice, while RunFound prints the stored sharePrice field,
  // so the two outputs need not agree for one company.
  fprintf(out, "company %d %s chairman=%d shares=%d price=%g issue=%g rating=%g dividend=%g\n", company->id,
          company->name, company->chairman, company->shares, static_cast<double>(GetSharePrice(company, 0, 0)),
          static_cast<double>(company->issuePrice), static_cast<double>(GetCreditRating(company, 0)),
          static_cast<double>(company->dividend));
  fprintf(out, " ");
  for (i32 k = 0; k < ACCT_COUNT; ++k) fprintf(out, " %s=%.2f", kAccounts[k], company->accounts[k]);
  fprintf(out, "\n  revenue=%.2f expenses=%.2f net=%.2f\n", GetIncome(company, INCOME_REVENUE),
          GetIncome(company, INCOME_EXPENSES), GetIncome(company, INCOME_NET));
  fprintf(out, "  manager=%d candidates=%d,%d salary=%d overhead=%d\n", company->manager, company->managerCandidate1,
          company->managerCandidate2, company->chairmanSalary, company->overhead);
  // Stops at the size of the bonds array as well as at the count, so a count above
  // MAX_COMPANY_BONDS cannot read past it.
  for (i32 k = 0; k < company->bondCount && k < MAX_COMPANY_BONDS; ++k) {
    const CompanyBond bond = company->bonds[k];
    fprintf(out, "  bond %d amount=%d maturity=%d rate=%.4f\n", k, bond.amount, bond.maturityYear,
            static_cast<double>(bond.rate));
  }
}

// books
bool RunBooks(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  for (i32 i = 0; i < CountActiveCompanies(); ++i)
    if (Company* company = GetActiveCompany(i)) PrintCompany(company, out);
  for (i32 i = 0; i < CountActivePlayers(); ++i) {
    const Player* player = GetActivePlayer(i);
    if (!player) continue;
    // The precision caps the read at the size of the name array, so a name that fills it with no
    // terminator is still printed within bounds.
    fprintf(out, "player %d %.*s cash=%.2f", player->id, static_cast<int>(sizeof player->name), player->name,
            player->cash);
    // Holdings are indexed by the company's place in the active order, while the number printed
    // after "of" is that company's id.
    for (i32 c = 0; c < CountActiveCompanies(); ++c)
      if (player->holdings[c]) fprintf(out, " holds %d of %d", player->holdings[c], GetActiveCompany(c)->id);
    fprintf(out, "\n  portrait=%d\n  human=%d\n", player->portrait, player->human);
  }
  return true;
}

// The ids of the players whose answer a vote awaits, blank-separated ("-" none).
std::string Awaited(const u8* answered) {
  // Goes by the answered bytes alone, without asking whether a player exists for the slot. If only
  // slots 3 and 5 are zero, the result is "3 5".
  std::string ids;
  for (i32 k = 0; k < VOTE_PLAYER_SLOTS; ++k) {
    if (answered[k]) continue;
    if (!ids.empty()) ids += ' ';
    ids += std::to_string(k);
  }
  return ids.empty() ? "-" : ids;
}

// votes
bool RunVotes(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  // NeedWorld covers only the player and company pools, so each vote pool is tested in its loop
  // condition; a missing pool prints nothing and is no error.
  for (i32 n = 0; gMergerVotePool && n < gMergerVotePool->GetCount(); ++n)
    if (const MergerVote* v = GetMergerVoteByIndex(n))
      fprintf(out, "merger vote %d offeror=%d target=%d price=%d awaiting %s\n", v->id, v->offeror, v->target,
              v->price, Awaited(v->answered).c_str());
  for (i32 n = 0; gChairmanshipVotePool && n < gChairmanshipVotePool->GetCount(); ++n)
    if (const ChairmanshipVote* v = GetChairmanshipVoteByIndex(n))
      fprintf(out, "chair vote %d company=%d bidder=%d awaiting %s\n", v->id, v->company, v->bidder,
              Awaited(v->answered).c_str());
  if (!gLastVoteReport.empty()) fprintf(out, "last report:\n%s\n", gLastVoteReport.c_str());
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(votes, "votes                 the pending merger and chair votes (who is awaited) and the last report",
                  RunVotes);
WORLD_SCRIPT_LINE(player,
                  "player [NAME...] [human=0|1] [personality=P] [portrait=0..40] [optional=0|1] "
                  "[allowed=human|computer|either] [spare=0|1] [cash=N]   add a player (100000 cash) and its seat of the "
                  "scenario",
                  RunPlayer);
// The named form is needed because "set-cash" has a hyphen and cannot be a C++ identifier; setCash
// is the identifier and the string is the word a script uses.
WORLD_SCRIPT_LINE_NAMED(setCash, "set-cash",
                        "set-cash PLAYER AMOUNT   the player's cash changed on this machine alone, outside the "
                        "command path",
                        RunSetCash);
WORLD_SCRIPT_LINE(found,
                  "found PLAYER CAPITAL [investment=N] [logo=L] [NAME...]   found a company as the found-company "
                  "command does",
                  RunFound);
WORLD_SCRIPT_LINE(books, "books                 each company's books, price, rating and bonds; each player's cash, holdings and "
                  "portrait",
                  RunBooks);
