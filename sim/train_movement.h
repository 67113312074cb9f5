// Train movement: trains on the track, their claims and their cars.
//
// Every game step the clock calls StepTrain for each train. A train follows
// its path ring: up to 32 cells planned by the route search, extended when
// the head reaches the newest entry. Ring entries hold a cell, its entry and
// exit sides and flags: bit 0 half cell (the route reverses or ends there;
// the next entry is its turnaround twin, the same cell leaving the other
// way), bit 3 destination, bits 1-2 the lane on double track.
//
// Claims: the ring entries from the rear of the last counted car to the
// cell holding the front of the head (claimRear..claimFront) each have one
// TrackOccupant node of the train in their piece's occupant list, and while
// the train runs it names itself in one of the piece's two holder slots
// (the second only on double track). A halted train keeps its nodes and
// gives up its slots, so other trains may pass it. The holder test decides
// whether a train may enter a cell; a train of higher right of way makes the
// holder halt.
//
// Cars: each car stands in one ring entry at progress (16.16 sub-units)
// along the track through the cell, listed in its cell's occupant list.
// StepTrain first tries the head's move with a ghost (TryMoveHead: limited by
// the path, the holders and an arrival ahead, leaving no trace), then moves
// every car by that distance, then updates the claims.
//
// Every walk over ring entries is bounded by the ring's 32 entries.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct Station;
struct Train;
struct TrainCar;
struct TrackPiece;

enum TrainMoveState : u8 {
  MOVE_RUNNING = 0,
  MOVE_BLOCKED = 1,       // the cell ahead is held by another train
  MOVE_ARRIVED = 2,       // the consist change is due when waitUntil passes
  MOVE_LOADING = 3,       // also the state of a new train
  MOVE_WAITING_CARGO = 4,
  MOVE_STOPPED = 5,       // the player's running order (run mode 0)
  MOVE_CONSIST_CHANGED = 6,
  MOVE_NO_ROUTE = 7,      // the path ended without a route, or no stops are left
  MOVE_UNUSED = 8,
  MOVE_UNLOADING = 9,
};

enum : i32 {
  TRAIN_RING_CAPACITY = 32,
  TRAIN_MOVE_STATE_TEXT = 1169,  // + state
  RING_HALF_CELL = 0x0001,
  RING_LANE_MASK = 0x0006,
  RING_LANE_SHIFT = 1,
  RING_DESTINATION = 0x0008,
};

// ---- The train step -------------------------------------------------------

// Moves the train for `minutes` minutes (see the header comment); a wreck
// whose time is over is deleted here, so the train may be gone afterwards.
void StepTrain(Train* train, i32 minutes, i32 updateSpeed);
// A halted train tries to start: true when it runs again.
bool TryDepart(Train* train);
// Halts (halted 1) or starts the train, storing waitingForTrack and the move
// state; starting restores a kept state other than 0 and 1 instead.
void SetTrainMoveState(Train* train, i32 halted, i32 waitingForTrack, i32 state);
// False off the map; true with nothing claimed, or
// where another train holds a claimed cell in the way (a holder of lower
// right of way is halted instead). A halted train's answer is kept and given
// again while nothing it read changed.
bool IsClaimedPathHeld(Train* train);
// Every write of a piece's holder slot (train 0 clears it): a change drops
// the kept answers of the trains with a node in the piece.
void SetHolderSlot(TrackPiece* piece, i32 slot, i32 train, i32 entry, i32 exit);
// Answers the step keeps (a halted train's held track, a train's car ids, a
// waiting train's loading) are walked again anyway in checked builds; this
// counts those the walk denied, and CheckTrainTrack reports it.
extern u32 gKeptAnswerMisses;
// A train's entry in a list of kept answers by train id, the list grown to
// it; null for a train without an id, which keeps nothing.
template <typename Kept>
Kept* KeptEntryOf(std::vector<Kept>& kept, i32 id) {
  if (id <= 0) return nullptr;
  if (static_cast<size_t>(id) >= kept.size()) kept.resize(static_cast<size_t>(id) + 1);
  return &kept[static_cast<size_t>(id)];
}
// Claims the ring entries from rear to front (ring indexes), releasing what
// falls outside; (-1, -1) releases every claim.
void ClaimPathRange(Train* train, i32 front, i32 rear);
// Extends the path ring toward the current stop; the cells found, 0 when no
// route (the train then waits for replan).
i32 RecomputeRoute(Train* train);
// True when the car has a ring entry ahead of it, else the route search's result.
bool EnsurePath(TrainCar* car);
// The head entered the cell: the leg counters, traffic and right of way.
void CountCell(Train* train, i32 x, i32 y);
// Restarts the counters of the leg to the next stop.
void ResetLegCounters(Train* train);
// The right of way from the speed setting, run mode and track owner.
void RecomputeRightOfWay(Train* train);
// Every change of a train's right of way goes through here (the holding
// test of other trains reads it).
void SetRightOfWay(Train* train, i32 priority);
// The player's running order 0..3 (ignored during an incident) and speed setting.
void SetTrainRunMode(Train* train, i32 mode);
void SetSpeedSetting(Train* train, f32 percent);
// Takes every car off the map and releases every claim.
void RemoveTrainFromTrack(Train* train);
// Puts the train's head back at the cell and ring entry.
void PlaceTrainOnTrack(Train* train, i32 x, i32 y, i32 ringIndex);
// The station in the head's cell while the train stands on the map, else null.
Station* StationAtHead(const Train* train);

// ---- Cars -----------------------------------------------------------------

// Moves the car d (16.16) along the ring; the distance moved (d for a car
// that was placed instead).
i32 MoveCar(TrainCar* car, i32 d);
// The distance the head may move of d (a ghost trial that leaves the head,
// the ring and every occupant list as they were); ringIndex (may be null)
// gets the entry its front reached, or the claimed front when nearer.
i32 TryMoveHead(TrainCar* head, i32 d, i32* ringIndex);
// The car moves into the next ring entry; false when it may not.
bool EnterNextCell(TrainCar* car);
// The car turns into the twin of its half cell.
bool EnterTurnaround(TrainCar* car);
// The ghost's step into the next ring entry (no occupant lists).
bool AdvanceGhost(TrainCar* car);
// Clears the car's atPlatform when the cars in front have left and its cells are free.
void ReleasePlatform(TrainCar* car);
// Places the head (at the current stop when x is -1) or a car behind the car in front.
void PlaceTrainCars(TrainCar* car, i32 x, i32 y, i32 ringIndex);
// The car leaves the map and its cell's occupant list.
void TakeCarOffMap(TrainCar* car);

// ---- Stop work and incidents built elsewhere ------------------------------

// Breakdowns, wrecks and robberies of a moving train.
void CheckTrainIncidents(Train* train);
// Time-based smoke of a car on the map (decoration only).
void EmitTimedSmoke(TrainCar* car);

// ---- Checks ---------------------------------------------------------------

// Faults of the trains' claims, holder slots, occupant lists and cars; empty
// when every rule holds. Tests and debug builds run it after every step.
std::vector<std::string> CheckTrainTrack();
// Set in debug builds: StepTrain runs CheckTrainTrack after every train's
// step and writes the first faults it finds to stderr.
extern i32 gCheckTrainsEveryStep;
// Called after every StepTrain with the train (null when it was deleted);
// the headless runner's train lines watch trains through it.
extern void (*gTrainStepObserver)(Train* train, i32 trainId);
