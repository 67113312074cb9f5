// Recording fakes of what the cost modifiers, the economic cycle and the rail
// networks call outside themselves: the share price, income,
// company messages, notifications, news, scenario events, station use, the
// session and the language texts. Reset() clears the records and the knobs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fvn_types.h"

struct Company;
struct Station;

namespace econfakes {

struct Income {
  i32 company;
  i32 category;
  f64 amount;
};
struct CompanyMessage {
  std::string text;
  i32 kind, value1, value2, company;
};
struct Notification {
  std::string text;
  i32 type, a, b, c, d;
};
struct Story {
  std::string headline, body;
  i32 pictureSeed;
};

extern std::vector<i32> repricedCompanies;  // GetSharePrice with commit, by company id
extern std::vector<Income> incomes;
extern std::vector<CompanyMessage> companyMessages;
extern std::vector<Notification> notifications;
extern std::vector<Story> stories;
extern std::vector<i32> firedTriggers;

// Knobs: the session (players, rules version) and who may use a station
// (default: its owner only).
extern i32 sessionPlayers;
extern i32 rulesVersion;
extern std::function<bool(const Station*, i32 company)> canUse;

// GetText(n) answers "text n", and "%1 gets %2" for the city reward text.
void Reset();

}  // namespace econfakes

// Records in the real pools of a test world (MakeTestWorld): each zeroed
// with its id set. A company is active and on the active list.
namespace econworld {
i32 AddCompany(i32 chairman = 0);
i32 AddPlayer();
i32 AddTerritory();
}  // namespace econworld
