// Scenario conditions from scenario files and the event editor. The first
// byte picks the form and the scopes: bit 0 clear, the rest is a condition
// text compiled into an event of a small world (company, player and
// territory scope from bits 1..3) and then evaluated in every scope; bit 0
// set, the rest is a raw token array as a file stores it (pairs of i32 id
// and value) evaluated in every scope.
//
// Properties: every message ends inside its buffer, a refusal names one of
// the language's texts, and a compiled condition holds only ids of the
// keyword table.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "byte_order.h"
#include "scenario/condition.h"
#include "scenario/events.h"
#include "small_world.h"
#include "support/fuzz_support.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

struct FuzzWorld {
  SmallWorld world;
  std::vector<i32> territories;
  FuzzWorld() {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 8, .height = 8, .players = 3, .companies = 2, .trainsPerCompany = 0});
    for (int k = 0; k < 2; ++k) territories.push_back(CreateTerritory());
  }
};

const std::set<i32> kRefusals = {TEXT_UNKNOWN_FIRST_WORD, TEXT_UNKNOWN_WORD,        TEXT_MISPLACED_CLASS,
                                 TEXT_CLOSE_WITHOUT_OPEN, TEXT_OPEN_WITHOUT_CLOSE,  TEXT_MISSING_OPERAND,
                                 TEXT_EMPTY_GROUP,        TEXT_CLASS_WITHOUT_SCOPE, TEXT_MISSING_PARAMETER,
                                 TEXT_NO_SINGLE_VALUE,    TEXT_NOTHING_TO_COMPARE};

// A small buffer, so that a message longer than it must be cut.
constexpr i32 kMessageBytes = 64;

void CheckMessage(const char* message, int ok) {
  FUZZ_CHECK(strnlen(message, kMessageBytes) < static_cast<size_t>(kMessageBytes));
  if (!ok) FUZZ_CHECK(kRefusals.count(gConditionFailureText) == 1);
}

// Evaluates copies of the tokens for no scope and every record of each kind.
void EvaluateEverywhere(const FuzzWorld& w, const ScenarioEvent* event, const std::vector<i32>& ids,
                        const std::vector<i32>& values) {
  std::vector<i32> companies = {0}, players = {0}, territories = {0};
  companies.insert(companies.end(), w.world.companies.begin(), w.world.companies.end());
  players.insert(players.end(), w.world.players.begin(), w.world.players.end());
  territories.insert(territories.end(), w.territories.begin(), w.territories.end());
  for (i32 c : companies)
    for (i32 l : players)
      for (i32 t : territories) {
        std::vector<i32> idsCopy = ids, valuesCopy = values;
        char message[kMessageBytes];
        memset(message, '#', sizeof message);
        i32 value = 0;
        const int ok = EvaluateCondition(event, static_cast<i32>(idsCopy.size()), idsCopy.data(), valuesCopy.data(), c, l,
                                         t, message, kMessageBytes, &value);
        if (!ok) CheckMessage(message, ok);
      }
}

void WriteSeeds(const std::string& dir) {
  static const char* const kConditions[] = {
      ("GameYear<=1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
       "CompanyIndustryProfitsLastYear>=1000000)"),
      "TerritoryConnectedToCity(96) and TerritoryId=2 and (TerritoryConnectedToCity(9))=FALSE and GameYear<=1853",
      "CompanyCash(IsHighestInClass) > 0 or PlayerCash(IsLowestInClass)",
      "Random1To10000 < 1000",
      "-5 < 3 and 7 / 0 = 7 and 0x1F = 31 and 3!=4",
      "(0 - 2147483647 - 1) / (0 - 1) * 65536 * 65536",
      "CompanyTypeLoadsHauledLifetime(0) >= 200 and CompanyTerritoryTypeLoadsHauledToThisYear(43)",
  };
  int n = 0;
  for (const char* condition : kConditions) {
    std::string bytes(1, static_cast<char>((n % 8) << 1));
    bytes += condition;
    FuzzWriteSeed(dir, "condition" + std::to_string(n++), bytes.data(), bytes.size());
  }
  // A token array: 3 + CompanyCash ( IsHighestInClass ).
  const i32 tokens[][2] = {{TOKEN_CONSTANT, 3}, {TOKEN_PLUS, 0}, {23, 0}, {TOKEN_OPEN, 0}, {TOKEN_HIGHEST_IN_CLASS, 0},
                           {TOKEN_CLOSE, 0}};
  std::vector<u8> raw(1, 1);
  for (const auto& token : tokens) {
    AppendLe32(&raw, static_cast<u32>(token[0]));
    AppendLe32(&raw, static_cast<u32>(token[1]));
  }
  FuzzWriteSeed(dir, "tokens", raw.data(), raw.size());
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzWorld w;
  if (size < 1) return 0;
  ScenarioEvent event;
  memset(static_cast<void*>(&event), 0, sizeof event);
  InitEvent(&event);
  event.companyScope = (data[0] >> 1) & 1;
  event.playerScope = (data[0] >> 2) & 1;
  event.territoryScope = (data[0] >> 3) & 1;
  std::vector<i32> ids, values;
  if (data[0] & 1) {
    for (size_t at = 1; at + 8 <= size; at += 8) {
      ids.push_back(LoadLeI32(data + at));
      values.push_back(LoadLeI32(data + at + 4));
    }
    EvaluateEverywhere(w, &event, ids, values);
  } else {
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    char message[kMessageBytes];
    memset(message, '#', sizeof message);
    const int ok = CompileEventCondition(&event, text.c_str(), message, kMessageBytes);
    CheckMessage(message, ok);
    const i32* compiled = GetEventTokenIds(&event);
    for (i32 k = 0; k < event.tokenCount; ++k) FUZZ_CHECK(compiled[k] >= 0 && compiled[k] < CONDITION_KEYWORD_COUNT);
    if (event.tokenCount > 0)
      EvaluateEverywhere(w, &event, std::vector<i32>(compiled, compiled + event.tokenCount),
                         std::vector<i32>(GetEventTokenValues(&event), GetEventTokenValues(&event) + event.tokenCount));
  }
  ReleaseEvent(&event);
  return 0;
}
