// A small world for the simulation's tests, made with the world model's own
// operations (CreateWorld, the pools, the active lists) on the real game
// library: a map of a few cells, players who chair companies, trains of those
// companies and a few track pieces. Tests then change what they need by id.
#pragma once

#include <utility>
#include <vector>

#include "fvn_types.h"

struct SmallWorldPlan {
  i32 width = 16;
  i32 height = 12;
  i32 players = 2;          // player k chairs company k (while there are companies)
  i32 companies = 2;
  i32 trainsPerCompany = 1;
  i32 trackPieces = 4;      // pieces on cells (0, 0), (1, 0), ... owned by the first company
};

struct SmallWorld {
  std::vector<int> players;    // ids in pool order
  std::vector<int> companies;  // ids in pool order
  std::vector<int> trains;
  std::vector<int> trackPieces;
};

// Makes a new world of W x H cells (CreateWorld: the block's defaults, speed
// 3, 1830-01-01) and adds the records of the plan, active in the block's lists.
SmallWorld BuildSmallWorld(const SmallWorldPlan& plan = SmallWorldPlan());
// DestroyWorld; harmless twice.
void DestroySmallWorld();
// The end of a test that played a game on the world: DestroySmallWorld, the
// state block zeroed and every personality free again.
void EndSmallWorldGame();
// The bytes a command that is refused must leave alone: the state block,
// every record of every pool (by id), the trains' stop arrays, the game
// generator's seed and the local selections.
std::vector<u8> SnapshotWorldState();
// A game command of the type with the named payload fields set (the rest 0)
// and, when given, its name field; a field the type lacks, or a value that
// does not fit, is a fault of the test and aborts it.
using CommandFields = std::vector<std::pair<const char*, double>>;
std::vector<u8> MakeGameCommand(i32 type, const CommandFields& fields, const char* name = nullptr);
