// Chairmen and managers: chair changes, the rating levels, the choice of
// manager candidates and hiring.
#include "sim/chairmen.h"

#include <cmath>
#include <cstring>

#include "engine/language.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

// Moves players in and out of company chairs and supplies companies with managers. Each chair
// change ends in SetCompanyChairman, which keeps the company's chairman and the player's
// chairedCompany in step. Managers are rows of gManagers, and gManagerOwner marks a row with its
// employer's id, 0 meaning free. The picker proposes free rows as candidates, and hiring marks the
// row, swaps the cost modifiers and then replaces the row wherever it was still on offer.
enum : i32 {
  TEXT_CHAIR_TAKEN = 27,
  TEXT_CHAIR_TAKEN_HEADLINE = 522,
  MODIFIER_MANAGER_FEE = 16,
  COMPANY_FIRST_PAGE = 1,
  PICK_TRIES = 4000,
};

// The map editor's round-robin row counter (kept outside the game state).
i32 gEditorManagerRow = 0;

// Steps before returning, so the first row handed out is 1 and row 0 follows the last one.
i32 NextEditorRow() {
  gEditorManagerRow = (gEditorManagerRow + 1) % MANAGER_ROWS;
  return gEditorManagerRow;
}

// The budget a candidate's salary is measured against: the weighted revenue
// of the last three years, drawn round it.
f64 ManagerBudget(const Company* company) {
  // The current year counts only in December; before that the newest year used is the previous
  // one.
  const i32 y = gGameState.Date.month == 12 ? gGameState.Date.year : gGameState.Date.year - 1;
  f64 sum = 0, weights = 0;
  for (i32 k = 0; k < 3; ++k) {
    // Years before the founding add neither revenue nor weight, so a young company is averaged
    // over the years it has. Revenues of 3, 1.5 and 0 million, newest first, give (9 + 3) / 6 = 2
    // million, and a draw of 100 makes that a budget of 28000.
    if (y - k < company->foundingYear) continue;
    sum += (3 - k) * GetIncomeInYear(company, y - k, INCOME_REVENUE);
    weights += 3 - k;
  }
  const f64 base = weights > 0 ? sum / weights : 0;
  const f64 budget = base * 1.4 / 100 * RandomRange(25, 180) / 100;
  return budget < 8000 ? RandomRange(1000, 12000) : budget;
}

}  // namespace

void SetCompanyChairman(Company* company, i32 player) {
  // Player 0 does not return here: emptying an already empty chair still resets the salary and
  // start year and moves the bonus.
  if (player != 0 && company->chairman == player) return;
  if (Player* old = GetPlayer(company->chairman)) {
    i32 rating = old->rating + GetEarlyResignationPenalty(old);
    old->rating = rating < -99 ? -99 : rating;
    old->chairedCompany = 0;
    if (old->id == gLocalPlayerId) SelectLocalCompany(0);
  }
  company->chairman = player;
  Player* chair = GetPlayer(player);
  // A human chairman zeroes the bonus; an AI or an empty chair closes a fifth of the gap to 1, so
  // 0 becomes 0.2, then 0.36.
  company->aiTransitBonus = chair && chair->human ? 0.0f : company->aiTransitBonus * 0.8f + 0.2f;
  if (chair) {
    chair->chairedCompany = company->id;
    if (chair->id == gLocalPlayerId) SelectLocalCompany(company->id);
    company->chairmanRating = chair->rating;
  } else {
    company->chairmanRating = 0;
  }
  company->chairmanSalary = 10000;
  company->chairmanSinceYear = static_cast<i16>(gGameState.Date.year);
}

i32 IsCompanyHumanControlled(const Company* company) {
  if (company->chairman < 1) return 0;
  const Player* chair = GetPlayer(company->chairman);
  return chair && chair->human ? 1 : 0;
}

void ResignChairman(Company* company, i32 player) {
  if (!company || player <= 0 || company->chairman != player) return;
  SetCompanyChairman(company, 0);
  RebuildCompanyScreenPage(company->id, COMPANY_FIRST_PAGE);
}

void InstallChairman(Company* company, i32 player) {
  Player* chair = GetPlayer(player);
  if (!company || !chair) return;
  // One byte longer than the field and zero-filled, so the copy is terminated even when the name
  // fills its field.
  char name[sizeof chair->name + 1] = {};
  memcpy(name, chair->name, sizeof chair->name);
  char companyName[sizeof company->name + 1] = {};
  memcpy(companyName, company->name, sizeof company->name);
  char story[512];
  FormatText(story, sizeof story, GetText(TEXT_CHAIR_TAKEN), name, companyName);
  AddNewsStory(GetText(TEXT_CHAIR_TAKEN_HEADLINE), story, -1);
  ++gScreenUpdateLock;
  // The old chair must be vacated first: doing so clears the player's chairedCompany, which would
  // wipe out the new entry if it came second. The new company also copies the rating after the
  // penalty.
  if (Company* old = GetCompany(chair->chairedCompany); old && old != company) SetCompanyChairman(old, 0);
  SetCompanyChairman(company, player);
  --gScreenUpdateLock;
  RebuildCompanyScreenPage(company->id, COMPANY_FIRST_PAGE);
  UpdateScreen(1, 0);
}

i32 GetChairmanRatingLevel(const Company* company) {
  // Nine rating points make a level: -49 gives 1, 0 gives 6, and 50 or more gives 12.
  const i32 level = TruncateToI32((static_cast<f64>(company->chairmanRating) + 58) / 9);
  return level < 0 ? 0 : level > 12 ? 12 : level;
}

i32 PickManagerCandidate(Company* company, i32 start) {
  const f64 budget = ManagerBudget(company);
  i32 r = gEditorMode ? NextEditorRow() : RandomRange(0, MANAGER_ROWS - 1);
  if (start != -1) r = start;
  if (r < 0 || r >= MANAGER_ROWS) return -1;
  f32 lo = 0.8f, hi = 1.3f;
  bool salaryCheck = true, availabilityCheck = true;
  // Once the rows are walked in turn with both checks dropped, a whole cycle
  // without a find (owner marks of companies no longer there) ends the search.
  i32 walked = 0;
  for (i32 n = PICK_TRIES;;) {
    const f64 ratio = gManagers[r].salary / budget;
    // Being unowned and not already a candidate here is never waived; only the salary and
    // availability tests are. With a budget of 20000, the first salary window is 16000 to 26000.
    const bool fits = gGameState.gManagerOwner[r] == 0 && r != company->managerCandidate1 &&
                      r != company->managerCandidate2 && (!salaryCheck || (lo < ratio && ratio < hi)) &&
                      (!availabilityCheck || gGameState.ManagerAvailable[r] != 0);
    if (fits) return r;
    // Noted before n drops, so it describes the step about to be taken.
    const bool inTurn = gEditorMode || n <= 60;
    if (gEditorMode) {
      r = NextEditorRow();
    } else if (n > 60) {
      r = RandomRange(0, MANAGER_ROWS - 1);
    } else {
      r = (r + 1) % MANAGER_ROWS;
    }
    --n;
    // True on the first miss (3999) and every 16th after it, so the window widens steadily.
    if (n % 16 == 15) {
      lo *= 0.96f;
      hi *= 1.04f;
    }
    if (n <= 500) availabilityCheck = false;
    // Salary stops mattering after 3000 misses, availability only after 3500.
    if (n <= 1000) salaryCheck = false;
    if (inTurn && !salaryCheck && !availabilityCheck && ++walked > MANAGER_ROWS) return -1;
  }
}

void ApplyManagerModifiers(Company* company, i32 row, i32 undo) {
  if (row < 0 || row >= MANAGER_ROWS) return;
  for (const ManagerModifier& m : gManagers[row].modifiers) {
    // Index 0 marks an unused slot.
    if (m.index == 0) continue;
    const i32 value = company->costModifiers[m.index] + (undo ? -m.percent : m.percent);
    company->costModifiers[m.index] = static_cast<i16>(value < -127 ? -127 : value > 127 ? 127 : value);
  }
}

i32 GetManagerFee(const Company* company, i32 row) {
  if (row < 0 || row >= MANAGER_ROWS) return 0;
  const f64 yearly = std::trunc(static_cast<f64>(GetCostModifier(MODIFIER_MANAGER_FEE, company->id, 0, 0)) *
                                gManagers[row].salary);
  // Integer division rounds down to whole thousands: 91999 a year costs 45000, and less than 2000
  // costs nothing.
  return TruncateToI32(yearly) / 2000 * 1000;
}

i32 CanHireOfferedManager(const Company* company, i32 row) {
  // A candidate field can hold -1 when the search found nobody, so a negative row must be refused
  // before the comparison.
  if (!company || row < 0 || (row != company->managerCandidate1 && row != company->managerCandidate2)) return 0;
  return GetManagerFee(company, row) <= company->accounts[ACCT_CASH];
}

i32 HireManager(Company* company, i32 row, i32 chargeFee) {
  if (!company || row < 0 || row >= MANAGER_ROWS || gGameState.gManagerOwner[row] != 0) return 0;
  // Priced before the modifiers change, so the swap itself cannot alter the fee.
  const i32 fee = GetManagerFee(company, row);
  const i32 old = company->manager;
  if (old >= 0 && old < MANAGER_ROWS) {
    ApplyManagerModifiers(company, old, 1);
    if (gGameState.gManagerOwner[old] == static_cast<u8>(company->id)) gGameState.gManagerOwner[old] = 0;
  }
  company->manager = row;
  ApplyManagerModifiers(company, row, 0);
  // Must precede the loop below, since this mark keeps the picker from offering the row again.
  gGameState.gManagerOwner[row] = static_cast<u8>(company->id);
  if (chargeFee) PostIncome(company, INCOME_SALARIES, -fee);
  for (i32 n = 0; n < CountActiveCompanies(); ++n) {
    Company* other = GetActiveCompany(n);
    if (!other) continue;
    if (other->managerCandidate1 == row) other->managerCandidate1 = PickManagerCandidate(other, -1);
    if (other->managerCandidate2 == row) other->managerCandidate2 = PickManagerCandidate(other, -1);
  }
  RebuildCompanyScreenPage(company->id, COMPANY_FIRST_PAGE);
  return 1;
}
