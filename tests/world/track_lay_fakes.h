// Recording fakes of the simulation, toolkit and text services that track
// laying calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"

struct LedgerEntry {
  i32 company;
  i32 account;
  f64 amount;
};
extern std::vector<LedgerEntry> gFakeLedger;
extern std::vector<i32> gFakeLiftedTrains;   // RemoveTrainFromTrack, by train id
extern std::vector<i32> gFakePlacedTrains;   // PlaceTrainOnTrack, by train id
extern std::vector<std::string> gFakeStatusTexts;
extern std::vector<std::vector<u8>> gFakePostedCommands;
extern i32 gFakeNetworkUpdates;
extern i32 gFakeScheduleChecks;
extern i32 gFakeRulesVersion;  // GetRulesVersion

void ResetTrackLayFakes();

// Picture banks held through the fakes of the resource cache and the shared
// bank table: references per bank name ("shared N" for shared bank N).
extern std::map<std::string, i32> gFakeBankRefs;
