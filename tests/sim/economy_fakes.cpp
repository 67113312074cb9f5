/*
 * Link-time replacements for functions the economy code calls: each call is noted in a vector or
 * answered from a knob, so a test can run one step and then read what it caused. The globals that
 * code reads are defined here too. Reset clears the notes and knobs between cases. The helpers at
 * the end add pool records that carry their own ids, because the recorded calls are logged by
 * company->id.
 */
#include "economy_fakes.h"

#include <map>
#include <string>

#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "game/notifications.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/message_history.h"
#include "sim/sim_services.h"
#include "sim/station.h"

namespace econfakes {

std::vector<i32> repricedCompanies;
std::vector<Income> incomes;
std::vector<CompanyMessage> companyMessages;
std::vector<Notification> notifications;
std::vector<Story> stories;
std::vector<i32> firedTriggers;
i32 sessionPlayers = 1;
i32 rulesVersion = RULES_VERSION_CURRENT;
std::function<bool(const Station*, i32)> canUse;

// Leaves the plain globals below, such as gPreferences, as they are; a test that sets one has to
// put it back itself.
void Reset() {
  repricedCompanies.clear();
  incomes.clear();
  companyMessages.clear();
  notifications.clear();
  stories.clear();
  firedTriggers.clear();
  sessionPlayers = 1;
  rulesVersion = RULES_VERSION_CURRENT;
  // Emptying the function restores the owner-only rule and drops whatever a test's lambda had
  // captured.
  canUse = nullptr;
}

}  // namespace econfakes

using namespace econfakes;

Preferences* gPreferences = nullptr;
DisplaySettings* gDisplaySettings = nullptr;
i32 gLanguage = 0;
i32 gAiTurnDepth = 0;
i32 gElectrificationPrice = 6000;  // the production recipes set it
i32 gEditorMode = 0;
i32 gToolsEnabled = 0;

// Texts stay put once asked for, as the language table's do.
const char* GetText(i32 number) {
  static std::map<i32, std::string> texts;
  // Map nodes do not move when others are added, and try_emplace leaves an existing entry alone,
  // so a pointer handed out earlier stays valid.
  auto [it, added] = texts.try_emplace(number, number == 253 ? "%1 gets %2" : "text " + std::to_string(number));
  return it->second.c_str();
}

f32 GetSharePrice(Company* company, i32, i32 commit) {
  // Plain price queries go unrecorded; only a committing call counts as a repricing.
  if (commit) repricedCompanies.push_back(static_cast<i32>(company->id));
  return 10.0f;
}
void PostIncome(Company* company, i32 category, f64 amount) { incomes.push_back({company->id, category, amount}); }
void ShowCompanyMessage(const char* text, i32 kind, i32 value1, i32 value2, i32 company) {
  companyMessages.push_back({text, kind, value1, value2, company});
}
void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32 c, i32 d) {
  notifications.push_back({text, type, a, b, c, d});
}
i32 AddNewsStory(const char* headline, const char* body, i32 pictureSeed) {
  stories.push_back({headline, body, pictureSeed});
  // The size after the push serves as the story's number, so the first story gets 1.
  return static_cast<i32>(stories.size());
}
void FireEvents(i32 trigger) { firedTriggers.push_back(trigger); }
bool CanCompanyUseStation(const Station* station, i32 company) {
  // An empty std::function tests false, which selects the owner comparison.
  return canUse ? canUse(station, company) : station->owner == company;
}

i32 GetRulesVersion() { return rulesVersion; }
i32 GetSessionPlayerCount() { return sessionPlayers; }

// The route search's rule and train seams: no closed stations, no allowance.
i32 IsCompanyHumanControlled(const Company*) { return 0; }
void SetTrainMoveState(Train*, i32, i32, i32) {}
i32 IsStationClosingRuleOn() { return 0; }
i32 IsClosedStationCell(i32, i32) { return 0; }
i32 IsTrackAllowanceRuleOn() { return 0; }

#include "world/world_pools.h"

namespace econworld {

i32 AddCompany(i32 chairman) {
  const i32 id = gCompanyPool->Add(nullptr);
  Company* c = GetCompany(id);
  c->id = id;
  c->active = 1;
  c->chairman = chairman;
  AddActiveCompany(id);
  return id;
}

i32 AddPlayer() {
  const i32 id = gPlayerPool->Add(nullptr);
  GetPlayer(id)->id = id;
  GetPlayer(id)->active = 1;
  return id;
}

i32 AddTerritory() {
  const i32 id = gTerritoryPool->Add(nullptr);
  GetTerritory(id)->id = id;
  return id;
}

}  // namespace econworld
