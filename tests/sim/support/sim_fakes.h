// Recording fakes of what the simulation calls in other subsystems and in
// simulation modules not linked into a test, for tests that link the
// simulation's own sources alone (no SDL, no display).
//
// Every fake appends its name (and arguments where they matter) to `calls`
// and answers from the knobs below; Reset() clears the log and every knob.
// The fakes are built into the static library fvn_sim_fakes, one file per
// subsystem, so a test that links a real module in place of a fake file
// simply leaves that file's fakes unused.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "sim/company.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/city.h"
#include "world/territory.h"

namespace simfakes {

extern std::vector<std::string> calls;  // "Name" or "Name(a,b)" in call order

// The calls whose text starts with one of the prefixes, in order.
std::vector<std::string> CallsMatching(std::initializer_list<const char*> prefixes);

// Clears the log and resets every knob below to single play.
void Reset();
// Each fake file registers the reset of its knobs (only files a test links
// take part).
bool RegisterReset(void (*reset)());

// --- Network (session queries, SendNetMessage).
enum class NetRole { Single, Host, Client };
// Single play: one player, not host, rules 9012. Host or client: a session of
// `players` players, rules as given (9012 when 0).
void SetNetRole(NetRole role, i32 players = 2, i32 rulesVersion = 0);
extern i32 hostPlayerId;
// The scripted time grant (lockstep fakes): GetGrantedMinute answers it when set (>= 0), else
// the current game minute.
extern i32 scriptedGrant;  // -1: none
struct SentMessage {
  i32 type;
  i32 destination;
  std::vector<u8> data;
};
extern std::vector<SentMessage> sentMessages;

// --- World pools: GetXByIndex walks these in vector order (pool order).
// ResetBuildingForNewDate and ResetCityTimers log the record's index.
extern std::vector<Company> companies;
extern std::vector<Player> players;
extern std::vector<Train> trains;
extern std::vector<Building> buildings;
extern std::vector<City> cities;

// --- Scenario events.
extern std::vector<i32> firedTriggers;  // FireEvents triggers in order

// --- Screens.
struct NewsStory {
  std::string headline, body;
  i32 pictureSeed;
};
extern std::vector<NewsStory> newsStories;
extern i32 yearEndReports;             // BuildYearEndReport calls
extern std::vector<i32> cashSounds;    // PlayCashSound counts

// --- Toolkit.
struct ShownBox {
  std::string text;
  i32 style;
};
extern std::vector<ShownBox> messageBoxes;
// Buttons MessageBox returns, first to last; MB_BUTTON_SINGLE when empty.
extern std::deque<int> messageBoxAnswers;
// Runs fn and fails the current test when gScreenUpdateLock is not back
// where it started: every command and every clock advance must balance it.
void ExpectScreenLockBalanced(const std::function<void()>& fn, const char* what);

// --- Companies, players, trains and engine availability (record_reset_fakes.cpp).
// IsEngineAvailable answers engineAnswer(model, company); 0 when unset.
extern std::function<i32(i32 model, i32 company)> engineAnswer;

}  // namespace simfakes

// --- Clock, period ends and synch sums (clock_fakes.cpp).
namespace simfakes {
extern std::vector<Station> stations;       // GetStationByIndex / GetStation by id
extern std::vector<Territory> territories;  // GetTerritoryByIndex
extern std::vector<TrainCar> trainCars;     // GetTrainCar by id
extern std::map<i32, std::string> texts;    // GetText; missing texts are empty
extern std::map<i32, f64> companyStatistic; // statistic 11 by company id
extern std::map<i32, f64> netIncome;        // derived income 13 by company id
extern std::map<i32, f64> revenue;          // derived income 14 by company id
extern i32 aiEngineModel;                   // ChooseAiEngineModel's answer
extern std::function<void(Train*)> onStepTrain;    // runs inside StepTrain
extern std::function<i32()> onProcessCommandQueue; // ProcessCommandQueue's answer (0 when unset)
extern i32 nextCommandMinute;               // GetNextCommandMinute's answer
extern std::vector<std::string> notifications;
// A real waiting-load pool (gCargoLoadPool) of the given slots.
void MakeCargoLoadPool(u32 slots);
}  // namespace simfakes
