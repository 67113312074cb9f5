// The conditions the posting screens check on shared state, checked again
// when the command runs (declared in sim/game_command.h). A command built by
// hand, or posted from a screen that was out of date, then does nothing on
// every machine alike. Conditions of one machine's own state are not checked.
#include "byte_order.h"
#include "scenario/editor_services.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/player.h"
#include "sim/train.h"
#include "sim/votes.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  SHARES_PER_BLOCK_STEP = 20000,  // a block is a thousand shares per 20000 outstanding
  MIN_ISSUE_PRICE = 4,            // an issue needs a price above it
  BOND_AMOUNT = 500000,
  BOND_YEARS = 30,
  BANKRUPTCY_WAIT_YEARS = 4,
  TEXT_NOT_ALLOWED = 23,
  TEXT_BANKRUPT_LATELY = 297,
  TEXT_NOT_FAILING = 3412,
};

bool Rule(i32 rule) { return gGameState.RuleFlags[rule] != 0; }

i32 Year() { return gGameState.Date.year; }

bool CanIssueStock(Company* company, i32 count) {
  if (!Rule(RULE_ISSUE_STOCK) || count % 1000 != 0 || count > GetShareIssueBlock(company)) return false;
  if (gToolsEnabled) return true;
  const i32 block = GetShareIssueBlock(company);
  const i32 price = TruncateToI32(GetSharePrice(company, -TruncateToI32(0.7 * block), 0));
  return price > MIN_ISSUE_PRICE &&
         MinutesBetweenDates(gGameState.Date, company->lastStockIssueDate) >= MERGER_RETRY_MINUTES;
}

// The founding dialog's checks of shared state: the rules, the wait since the
// founder's last founding, the investment within his money and the outside part.
bool MayFoundByCommand(const u8* command) {
  const Player* founder = GetPlayer(command[12]);
  if (!founder || !founder->active || !Rule(RULE_FOUND_COMPANY)) return false;
  if (!Rule(RULE_FOUND_MORE_COMPANIES) && GetLiveCompany(founder->chairedCompany)) return false;
  if (FoundedTooRecently(founder)) return false;
  const i64 capital = LoadLeI32(command + 45);
  const i64 investment = LoadLeI32(command + 49);
  const i64 outside = capital - investment;
  return investment >= FOUNDING_MIN_MONEY && investment <= GetFoundingMoney(founder) && outside >= 0 &&
         outside <= FOUNDING_MAX_OUTSIDE;
}

}  // namespace

i32 GetBankruptcyRefusal(const Company* company) {
  if (!Rule(RULE_BANKRUPTCY)) return TEXT_NOT_ALLOWED;
  if (Year() - company->lastBankruptcyYear <= BANKRUPTCY_WAIT_YEARS) return TEXT_BANKRUPT_LATELY;
  if (company->foundingYear > Year() - 2 || GetIncomeInYear(company, Year() - 2, INCOME_NET) > 0 ||
      GetIncomeInYear(company, Year() - 1, INCOME_NET) > 0)
    return TEXT_NOT_FAILING;
  return 0;
}

i32 GetShareIssueBlock(const Company* company) {
  const i32 block = company->shares / SHARES_PER_BLOCK_STEP * 1000;
  return block < 1000 ? 1000 : block;
}

i32 MeetsCommandConditions(const u8* command) {
  const i32 type = LoadLeI32(command);
  Company* company = GetCompany(command[12]);
  switch (type) {
    case CMD_ISSUE_STOCK: {
      const i32 count = LoadLeI32(command + 13);
      if (count > 0) return company && CanIssueStock(company, count);
      return Rule(RULE_BUY_BACK_STOCK);
    }
    case CMD_SET_DIVIDEND:
      return Rule(RULE_SET_DIVIDEND);
    case CMD_DECLARE_BANKRUPTCY:
      return company && GetBankruptcyRefusal(company) == 0;
    case CMD_ISSUE_BOND:
      return Rule(RULE_ISSUE_BONDS) && LoadLeI32(command + 13) == BOND_AMOUNT &&
             static_cast<i8>(command[17]) == BOND_YEARS;
    case CMD_REPAY_BOND: {
      const i32 bond = static_cast<i16>(LoadLe16(command + 13));
      if (!company || !Rule(RULE_REPAY_BONDS) || bond < 0 || bond >= company->bondCount || bond >= MAX_COMPANY_BONDS)
        return 0;
      return company->bonds[bond].amount * 1.02 <= company->accounts[ACCT_CASH];
    }
    case CMD_INSTALL_CHAIRMAN:
      return CanInstallChairman(command[13], command[12]);
    // A peer can send any model: only one the buy window could list is bought.
    case CMD_BUY_TRAIN:
      return IsEngineOffered(command[15], command[12]);
    case CMD_REPLACE_ENGINE: {
      const Train* train = GetTrain(LoadLe16(command + 12));
      return train && IsEngineOffered(command[14], train->company);
    }
    case CMD_FOUND_COMPANY:
      return MayFoundByCommand(command);
    default:
      return 1;
  }
}
