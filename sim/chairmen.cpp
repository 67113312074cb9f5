// The chairman changes founding and the player records need.
#include "sim/chairmen.h"

#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "world/world_pools.h"

void SetCompanyChairman(Company* company, i32 player) {
  if (player != 0 && company->chairman == player) return;
  if (Player* old = GetPlayer(company->chairman)) {
    i32 rating = old->rating + GetEarlyResignationPenalty(old);
    old->rating = rating < -99 ? -99 : rating;
    old->chairedCompany = 0;
    if (old->id == gLocalPlayerId) SelectLocalCompany(0);
  }
  company->chairman = player;
  Player* chair = GetPlayer(player);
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
