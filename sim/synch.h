// Synch sums and chat codes.
//
// ComputeSynchSums condenses the shared game state into a 30-byte snapshot
// that every machine of a session computes at the same minute; the synch
// check compares them and reseeds all machines when they differ.
// ApplyCheatCode reads a chat line typed in single play as code words that
// change the game; the flags it sets are read by trains, industries and cities.
#pragma once

#include <string>

#include "fvn_types.h"

enum : i32 { SYNCH_SNAPSHOT_BYTES = 30, SYNCH_SUMS_BYTES = 26 };

// The snapshot as sent to the host: little-endian, packed.
struct FVN_PACKED SynchSnapshot {
  i32 minute;       // filled by the network layer
  u16 seedLow;      // low 16 bits of the game random seed
  f64 companySum;
  f64 playerSum;
  i32 trainSum;     // wraps
  i32 buildingSum;  // wraps
};
FVN_RECORD_SIZE(SynchSnapshot, SYNCH_SNAPSHOT_BYTES);
FVN_FIELD_AT(SynchSnapshot, seedLow, 4);
FVN_FIELD_AT(SynchSnapshot, companySum, 6);
FVN_FIELD_AT(SynchSnapshot, playerSum, 14);
FVN_FIELD_AT(SynchSnapshot, trainSum, 22);
FVN_FIELD_AT(SynchSnapshot, buildingSum, 26);

// Code flags; not saved, cleared when a new world is set up.
extern i32 gNoWrecks;           // train incidents almost never happen
extern i32 gDoubleEngineSpeed;  // engine speed doubled
extern i32 gAllEnginesOffered;  // the buy-train window offers every model
extern i32 gFastProduction;     // industries produce twice as often
extern i32 gFastCityGrowth;     // cities grow twice as fast
// The text shown with a scenario outcome.
extern std::string gOutcomeText;

// Fills the 26 bytes after the snapshot's minute (sums26 points at byte 4).
void ComputeSynchSums(u8* sums26);
// Fills a whole snapshot: minute and sums.
void ComputeSynchSnapshot(SynchSnapshot* snapshot);
// Applies every code the line holds; nothing in a network session.
void ApplyCheatCode(const char* line);
// Clears the code flags (a new world).
void ClearCheatCodeFlags();
