// The checker of trains on the track: claims, holder slots, occupant nodes
// and cars must agree with each other.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_ring.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

// Cross-checks separate records of which train stands where and collects each disagreement as
// text, changing neither trains nor track. Occupant lists are first counted per piece, train and
// exit. Each train's claimed ring entries are then counted under the same keys, so the two maps
// can be compared whole. Holder slots are checked both ways, from the running train to its slot
// and from the slot back to a running, claiming train, so the slot pass needs the completed train
// pass.
std::string TrainText(const Train* t) { return "train " + std::to_string(t->id) + ": "; }

// (piece, train, exit) -> nodes.
using NodeCount = std::map<std::tuple<i32, i32, i32>, i32>;

// Walks every piece's linked list from its first node to node id 0. A train that crosses one piece
// twice by the same exit counts 2 under one key.
NodeCount CountNodes(std::vector<std::string>* faults) {
  NodeCount nodes;
  if (!gTrackPiecePool) return nodes;
  for (u32 id = 1; id < gTrackPiecePool->GetCapacity(); ++id) {
    const TrackPiece* piece = GetTrackPiece(static_cast<int>(id));
    if (!piece) continue;
    u16 node = piece->occupants;
    for (u32 guard = 0; node != 0; ++guard) {
      const TrackOccupant* o = GetTrackOccupant(node);
      // A sound list can't be longer than the pool, so a higher guard means the links form a loop;
      // without this test the walk would not end.
      if (!o || guard > gTrackOccupantPool->GetCapacity()) {
        faults->push_back("piece " + std::to_string(id) + ": broken occupant list");
        break;
      }
      const i32 train = o->train, exit = o->exitDir;
      ++nodes[{static_cast<i32>(id), train, exit}];
      node = o->next;
    }
  }
  return nodes;
}

// Whether the train claims the piece (with the exit; -1 any).
bool ClaimsPiece(const NodeCount& claimed, i32 piece, i32 train, i32 exit) {
  for (const auto& [key, count] : claimed)
    if (std::get<0>(key) == piece && std::get<1>(key) == train && (exit < 0 || std::get<2>(key) == exit)) return true;
  return false;
}

}  // namespace

// An empty result means no disagreement was found. Call it between claim changes: ClaimPathRange
// links a node before it moves claimFront or claimRear, so a check in between would report a
// difference.
std::vector<std::string> CheckTrainTrack() {
  std::vector<std::string> faults;
  NodeCount nodes = CountNodes(&faults);
  NodeCount claimed;
  std::map<i32, bool> running;
  for (i32 n = 0; Train* t = GetTrainByIndex(n); ++n) {
    const i32 id = t->id;  // a packed field: the map takes its key by reference
    running[id] = !t->halted && t->onMap;
    const bool none = t->claimFront < 0 && t->claimRear < 0;
    // Skips the car checks below as well.
    if (none) continue;
    if (RingSpan(t, t->claimRear, t->claimFront) < 0) {
      faults.push_back(TrainText(t) + "claims outside its ring");
      continue;
    }
    // The span is inclusive: a rear at 5 and a front at 7 give span 2 and three entries.
    for (i32 k = 0, span = RingSpan(t, t->claimRear, t->claimFront); k <= span; ++k) {
      RingEntry e;
      ReadRingEntry(t, RingWrap(t->claimRear + k), &e);
      const MapCell* cell = RingCell(e);
      const i32 pieceId = cell ? cell->trackPiece : 0;
      if (!GetTrackPiece(pieceId)) {
        faults.push_back(TrainText(t) + "claims a cell without track");
        continue;
      }
      const i32 trainId = t->id;
      ++claimed[{pieceId, trainId, e.exit}];
      const TrackPiece* piece = GetTrackPiece(pieceId);
      // A halted train gives up its slots but keeps its nodes, so only a running one must hold a
      // slot. On double track the exit must match too, since each slot serves one direction of
      // travel.
      if (!t->halted) {
        const bool dbl = (piece->flags & TRACK_DOUBLE) != 0;
        bool holds = false;
        for (i32 slot = 0; slot < (dbl ? 2 : 1); ++slot)
          holds = holds || (piece->holder[slot] == t->id && (!dbl || piece->holderExit[slot] == e.exit));
        if (!holds)
          faults.push_back(TrainText(t) + "runs without a holder slot at " + std::to_string(e.x) + "," +
                           std::to_string(e.y));
      }
    }
    for (i32 id : GetTrainCarIds(t)) {
      const TrainCar* car = GetTrainCar(id);
      if (!car->onMap) continue;
      RingEntry e;
      if (!ReadRingEntry(t, car->ringPos, &e) || e.x != car->cellX || e.y != car->cellY)
        faults.push_back(TrainText(t) + "car " + std::to_string(id) + " stands outside its ring entry");
      else if (!HasCellObject(GetMapCell(car->cellX, car->cellY), CELL_OBJECT_CAR, static_cast<u32>(id)))
        faults.push_back(TrainText(t) + "car " + std::to_string(id) + " missing from its cell's list");
    }
  }
  // Map equality covers keys and counts, so a missing, stray or doubled node shows here.
  if (claimed != nodes) faults.push_back("occupant nodes differ from the claimed ring entries");
  if (gTrackPiecePool) {
    for (u32 id = 1; id < gTrackPiecePool->GetCapacity(); ++id) {
      const TrackPiece* piece = GetTrackPiece(static_cast<int>(id));
      if (!piece) continue;
      const bool dbl = (piece->flags & TRACK_DOUBLE) != 0;
      // Both slots are read even on single track, to find a second one left filled.
      for (i32 slot = 0; slot < 2; ++slot) {
        const i32 holder = piece->holder[slot];
        if (holder == 0) continue;
        if (slot == 1 && !dbl) faults.push_back("piece " + std::to_string(id) + ": second slot on single track");
        // An id not met in the train pass is inserted as false, so a slot naming no listed train
        // is reported here too.
        if (!running[holder])
          faults.push_back("piece " + std::to_string(id) + ": held by train " + std::to_string(holder) +
                           " that does not run");
        else if (!ClaimsPiece(claimed, static_cast<i32>(id), holder, dbl ? piece->holderExit[slot] : -1))
          faults.push_back("piece " + std::to_string(id) + ": held by train " + std::to_string(holder) +
                           " that does not claim it");
      }
      // Halted trains may share the piece with its holder; only another running claimant is a
      // fault.
      if (!dbl && piece->holder[0] != 0) {
        // Two running trains never share a single-track piece.
        for (const auto& [key, count] : claimed) {
          const auto& [pieceId, train, exit] = key;
          if (pieceId == static_cast<i32>(id) && train != piece->holder[0] && running[train])
            faults.push_back("piece " + std::to_string(id) + ": two running trains on single track");
        }
      }
    }
  }
  if (gKeptAnswerMisses)
    faults.push_back(std::to_string(gKeptAnswerMisses) + " kept answers (held track, car ids, target speed, the head's trial, a waiting train's loading) outlived a change a walk saw");
  if (gCellObjectHintMisses)
    faults.push_back(std::to_string(gCellObjectHintMisses) + " kept places in cell occupant lists outlived a change a walk saw");
  return faults;
}
