// Cell occupant lists: order, the building bit and removal across cells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/record_pool.h"
#include "support/pool_bytes.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/world_pools.h"
#include "world_fakes.h"

namespace {

// Every test runs in its own 6 by 5 world, made just before it and destroyed after it, so nodes
// and pool counts from one test never reach the next.
class CellObjects : public ::testing::Test {
 protected:
  void SetUp() override { MakeTestWorld(6, 5); }
  void TearDown() override { DestroyTestWorld(); }

  // (kind, object) of every node of the cell, head first.
  static std::vector<std::pair<int, u32>> List(const MapCell* cell) {
    // The pairs hold copied values, so a list taken here stays readable after its nodes have been
    // removed or reused.
    std::vector<std::pair<int, u32>> out;
    // Id 0 ends the list, and an empty cell has 0 as its head, so it gives an empty result. The
    // links must not form a ring, or this walk would not end.
    for (u16 id = cell->occupants; id != 0; id = GetCellObjectNode(id)->next) {
      const CellObjectNode node = *GetCellObjectNode(id);
      out.push_back({node.kind, u32{node.object}});
    }
    return out;
  }
  static bool BuildingBit(const MapCell* cell) { return (cell->ground & GROUND_BUILDING) != 0; }
};

using Nodes = std::vector<std::pair<int, u32>>;

// The list is sorted by kind number, highest first, whatever the order of the adds. A newcomer
// goes behind the nodes of its own kind.
TEST_F(CellObjects, KindsNeverIncreaseAndEqualKindsKeepTheirOrder) {
  MapCell* cell = GetMapCell(2, 2);
  EXPECT_EQ(FindCellObject(cell, CELL_OBJECT_CAR), nullptr);
  AddCellObject(cell, CELL_OBJECT_CAR, 11);
  AddCellObject(cell, CELL_OBJECT_CITY, 12);
  AddCellObject(cell, CELL_OBJECT_BUILDING, 13);
  AddCellObject(cell, CELL_OBJECT_CAR, 14);
  // City 12 arrives second but leads as kind 5, building 13 follows as kind 3, and car 14 lands
  // behind car 11 because both are kind 2.
  EXPECT_EQ(List(cell), (Nodes{{5, 12}, {3, 13}, {2, 11}, {2, 14}}));
  // With two cars on the cell the search gives the one nearest the head, 11 and not 14.
  EXPECT_EQ(FindCellObject(cell, CELL_OBJECT_CAR)->object, 11u);
  EXPECT_EQ(HasCellObject(cell, CELL_OBJECT_CAR, 14), 1);
  // Object 14 is on the cell, but as a car: kind and object must both match.
  EXPECT_EQ(HasCellObject(cell, CELL_OBJECT_BUILDING, 14), 0);
}

// The bit lives in the cell's ground field, apart from the list, so adding, removing by kind and
// object, and removing by node id each have to keep it in step.
TEST_F(CellObjects, TheBuildingBitFollowsEveryAddAndRemoval) {
  MapCell* cell = GetMapCell(1, 1);
  AddCellObject(cell, CELL_OBJECT_SMOKE, 1);
  EXPECT_FALSE(BuildingBit(cell));
  AddCellObject(cell, CELL_OBJECT_BUILDING, 7);
  EXPECT_TRUE(BuildingBit(cell));
  // Removing something other than a building must leave the bit set while building 7 is still
  // listed.
  RemoveCellObject(cell, CELL_OBJECT_SMOKE, 1);
  EXPECT_TRUE(BuildingBit(cell));
  RemoveCellObject(cell, CELL_OBJECT_CAR, 7);  // the id matches, the kind does not
  EXPECT_EQ(List(cell), (Nodes{{3, 7}}));
  RemoveCellObject(cell, CELL_OBJECT_BUILDING, 7);
  EXPECT_FALSE(BuildingBit(cell));
  EXPECT_EQ(cell->occupants, 0);
  const u16 node = AddCellObject(cell, CELL_OBJECT_BUILDING, 8);
  AddCellObject(cell, CELL_OBJECT_CITY, 2);
  // An id that is not in this cell's list must change neither the list nor the bit, even though
  // the cell holds a building.
  RemoveCellObjectNode(cell, 999);  // not on the cell
  EXPECT_TRUE(BuildingBit(cell));
  RemoveCellObjectNode(cell, node);
  EXPECT_FALSE(BuildingBit(cell));
  EXPECT_EQ(List(cell), (Nodes{{5, 2}}));
  // Only the city node is left in the pool, which shows that both ways of removal give their nodes
  // back.
  EXPECT_EQ(gCellObjectPool->GetCount(), 1);
}

// Six cells get three nodes each, 18 in all. Taking station 9 off each cell frees 6, which gives
// the 12 expected at the end.
TEST_F(CellObjects, AStationLeavesEveryCellAndOthersKeepTheirNodes) {
  const int before = gCellObjectPool->GetCount();
  for (i32 y = 1; y <= 2; ++y) {
    for (i32 x = 1; x <= 3; ++x) {
      AddCellObject(GetMapCell(x, y), CELL_OBJECT_CAR, 40);
      AddCellObject(GetMapCell(x, y), CELL_OBJECT_STATION, 9);
      AddCellObject(GetMapCell(x, y), CELL_OBJECT_STATION, 10);
    }
  }
  // The call names no cell, so it must reach every cell that lists station 9 while station 10, of
  // the same kind, stays.
  RemoveCellObjectEverywhere(CELL_OBJECT_STATION, 9);
  for (i32 y = 1; y <= 2; ++y) {
    for (i32 x = 1; x <= 3; ++x) EXPECT_EQ(List(GetMapCell(x, y)), (Nodes{{4, 10}, {2, 40}}));
  }
  EXPECT_EQ(gCellObjectPool->GetCount(), before + 12);
}

// Building 21 covers the four cells with x 0 to 1 and y 3 to 4. The removal is asked for at (1, 4)
// alone and must clear the other three as well.
TEST_F(CellObjects, RemovingABuildingFromOneCellTakesItOffEveryCell) {
  for (i32 x = 0; x <= 1; ++x) {
    for (i32 y = 3; y <= 4; ++y) AddCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, 21);
  }
  // Building 22 and puff 5 are the controls: another building on a cell outside the four, and
  // another kind on a cell inside them. Both must survive.
  AddCellObject(GetMapCell(2, 4), CELL_OBJECT_BUILDING, 22);
  AddCellObject(GetMapCell(0, 3), CELL_OBJECT_SMOKE, 5);
  RemoveCellObjectsOfKind(GetMapCell(1, 4), CELL_OBJECT_BUILDING);
  for (i32 x = 0; x <= 1; ++x) {
    for (i32 y = 3; y <= 4; ++y) {
      EXPECT_EQ(HasCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, 21), 0);
      EXPECT_FALSE(BuildingBit(GetMapCell(x, y)));
    }
  }
  EXPECT_TRUE(BuildingBit(GetMapCell(2, 4)));
  EXPECT_EQ(List(GetMapCell(0, 3)), (Nodes{{1, 5}}));
}

TEST_F(CellObjects, AFullNodePoolLeavesTheCellAsItWas) {
  MapCell* cell = GetMapCell(0, 0);
  AddCellObject(cell, CELL_OBJECT_CAR, 3);
  // Add answers 0 once the pool can take no more, so this loop uses up whatever room is left.
  while (gCellObjectPool->Add(nullptr) != 0) {
  }
  // Copied after the filling, so the comparison below covers the failed add and nothing else.
  const MapCell before = *cell;
  EXPECT_EQ(AddCellObject(cell, CELL_OBJECT_BUILDING, 4), 0);
  EXPECT_EQ(memcmp(&before, cell, sizeof before), 0);
  // The cell's bytes hold only the head of the list, so a damaged link further on would pass the
  // byte comparison. Reading the nodes closes that gap.
  EXPECT_EQ(List(cell), (Nodes{{2, 3}}));
}

// The node pool's saved bytes: its id choice, bitmap and counts.
std::vector<u8> PoolBytes() {
  return SavePoolBytes(*gCellObjectPool);
}

// Passing a node leaves the pool and the cell exactly as adding and removing
// it would, or refuses where the list is not one a pass can read.
TEST_F(CellObjects, PassingANodeLeavesWhatAddingAndRemovingItWould) {
  struct Case {
    const char* name;
    // A plain function pointer accepts only lambdas that capture nothing, so a fixture can depend
    // on nothing but the cell and the globals, and acts alike in both runs.
    void (*fixture)(MapCell* cell);
    // The answer wanted from PassCellObject. False also demands that cell and pool keep the bytes
    // they had before the call.
    bool passes;
  };
  const Case cases[] = {
      {"an empty cell", [](MapCell*) {}, true},
      {"a station cell with a building and cars",
       [](MapCell* cell) {
         AddCellObject(cell, CELL_OBJECT_STATION, 4);
         AddCellObject(cell, CELL_OBJECT_BUILDING, 6);
         AddCellObject(cell, CELL_OBJECT_CAR, 8);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 2);
       },
       true},
      {"a building bit without a building node",
       [](MapCell* cell) {
         AddCellObject(cell, CELL_OBJECT_CAR, 8);
         // The bit is set by hand to disagree with the list. What should become of it is not
         // written down here: the run that really adds and removes a puff supplies the answer.
         cell->ground = cell->ground | GROUND_BUILDING;
       },
       true},
      {"a building node without its bit",
       [](MapCell* cell) {
         AddCellObject(cell, CELL_OBJECT_BUILDING, 6);
         cell->ground = cell->ground & ~GROUND_BUILDING;
       },
       true},
      {"a full node pool",
       [](MapCell* cell) {
         // The car has to join before the pool is filled, as no node could be had for it
         // afterwards. The puff's own add then fails, yet passing it must still succeed.
         AddCellObject(cell, CELL_OBJECT_CAR, 8);
         while (gCellObjectPool->Add(nullptr) != 0) {
         }
       },
       true},
      {"every slot in use: the node's id grows the pool",
       [](MapCell* cell) {
         AddCellObject(cell, CELL_OBJECT_CAR, 8);
         // The 1 stands for id 0, which means no node and so never counts as one. The loop stops
         // just before an add would need more capacity.
         while (static_cast<u32>(gCellObjectPool->GetCount()) + 1 < gCellObjectPool->GetCapacity())
           gCellObjectPool->Add(nullptr);
       },
       true},
      {"a list already naming the object", [](MapCell* cell) { AddCellObject(cell, CELL_OBJECT_SMOKE, 5); }, false},
      {"a broken link", [](MapCell* cell) { cell->occupants = 999; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Free ids above and below the last one taken, so the id choice shows.
    auto prepare = [&] {
      // Both runs need the same starting point, so the world is rebuilt each time and no pool
      // state left by the first run can leak into the second.
      DestroyTestWorld();
      MakeTestWorld(6, 5);
      for (u32 n = 1; n <= 6; ++n) AddCellObject(GetMapCell(0, 0), CELL_OBJECT_CAR, 100 + n);
      // Of cars 101 to 106 this leaves 101, 103, 104 and 105, on a cell other than the one under
      // test.
      RemoveCellObject(GetMapCell(0, 0), CELL_OBJECT_CAR, 102);
      RemoveCellObject(GetMapCell(0, 0), CELL_OBJECT_CAR, 106);
      MapCell* cell = GetMapCell(2, 2);
      c.fixture(cell);
      return cell;
    };
    // The first run does the real add and removal, and its result becomes the expected one.
    MapCell* cell = prepare();
    AddCellObject(cell, CELL_OBJECT_SMOKE, 5);
    RemoveCellObject(cell, CELL_OBJECT_SMOKE, 5);
    // These must be copies, because the next prepare destroys the world that the cell pointer
    // leads into.
    const MapCell added = *cell;
    const std::vector<u8> addedPool = PoolBytes();

    cell = prepare();
    const MapCell before = *cell;
    const std::vector<u8> beforePool = PoolBytes();
    // A wrong answer ends the whole test here, since the choice of expected bytes below rests on
    // it.
    ASSERT_EQ(PassCellObject(cell, CELL_OBJECT_SMOKE, 5), c.passes);
    const MapCell& expected = c.passes ? added : before;
    EXPECT_EQ(memcmp(cell, &expected, sizeof expected), 0);
    EXPECT_EQ(PoolBytes(), c.passes ? addedPool : beforePool);
  }
}

// The place kept per cell for a joining car or puff, and the search of a
// leaving one among the puffs, find what a walk from the head finds after
// every kind of change: each step changes one thing the kept place follows.
// Checked walks count each kept answer they deny; unchecked, the lists must
// still come out in kind order.
TEST_F(CellObjects, KeptPlacesFollowEveryChangeOfTheList) {
  // The steps build on each other: each starts from the list the one before it left, so they
  // cannot be reordered or dropped singly.
  struct Step {
    const char* name;
    void (*change)(MapCell* cell);
    Nodes after;
  };
  const Step steps[] = {
      {"puffs join at the tail",
       [](MapCell* cell) {
         AddCellObject(cell, CELL_OBJECT_SMOKE, 1);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 2);
       },
       {{1, 1}, {1, 2}}},
      {"a car joins before the puffs, a puff after it at the tail",
       [](MapCell* cell) {
         AddCellObject(cell, CELL_OBJECT_CAR, 10);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 3);
       },
       {{2, 10}, {1, 1}, {1, 2}, {1, 3}}},
      {"a car joins after the last car", [](MapCell* cell) { AddCellObject(cell, CELL_OBJECT_CAR, 11); },
       {{2, 10}, {2, 11}, {1, 1}, {1, 2}, {1, 3}}},
      {"the tail puff leaves: the next puff takes its place",
       [](MapCell* cell) {
         // Puff 3 is the tail, so a place kept for joining puffs would point at a freed node. Puff
         // 4 must end up behind puff 2.
         RemoveCellObject(cell, CELL_OBJECT_SMOKE, 3);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 4);
       },
       {{2, 10}, {2, 11}, {1, 1}, {1, 2}, {1, 4}}},
      {"the first puff leaves", [](MapCell* cell) { RemoveCellObject(cell, CELL_OBJECT_SMOKE, 1); },
       {{2, 10}, {2, 11}, {1, 2}, {1, 4}}},
      {"the last car leaves: the next car takes its place",
       [](MapCell* cell) {
         RemoveCellObject(cell, CELL_OBJECT_CAR, 11);
         AddCellObject(cell, CELL_OBJECT_CAR, 12);
       },
       {{2, 10}, {2, 12}, {1, 2}, {1, 4}}},
      {"a building joins above the cars", [](MapCell* cell) { AddCellObject(cell, CELL_OBJECT_BUILDING, 20); },
       {{3, 20}, {2, 10}, {2, 12}, {1, 2}, {1, 4}}},
      {"the tail leaves by its node id, then the head",
       [](MapCell* cell) {
         // Car 13 goes behind car 12, then the tail, puff 4, leaves by id and puff 5 takes its
         // place. The last removal takes the head, building 20.
         AddCellObject(cell, CELL_OBJECT_CAR, 13);
         u16 tail = cell->occupants;
         while (GetCellObjectNode(tail)->next != 0) tail = GetCellObjectNode(tail)->next;
         RemoveCellObjectNode(cell, tail);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 5);
         RemoveCellObjectNode(cell, cell->occupants);
       },
       {{2, 10}, {2, 12}, {2, 13}, {1, 2}, {1, 5}}},
      {"every car leaves: a car then joins at the head",
       [](MapCell* cell) {
         for (u32 car : {10u, 12u, 13u}) RemoveCellObject(cell, CELL_OBJECT_CAR, car);
         AddCellObject(cell, CELL_OBJECT_CAR, 14);
       },
       {{2, 14}, {1, 2}, {1, 5}}},
      {"every puff leaves: a puff then joins after the car",
       [](MapCell* cell) {
         for (u32 puff : {2u, 5u}) RemoveCellObject(cell, CELL_OBJECT_SMOKE, puff);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 6);
       },
       {{2, 14}, {1, 6}}},
      {"the list is written anew from outside",
       [](MapCell* cell) {
         // The head is overwritten without telling the list code. The old nodes stay in the pool,
         // so a kept place could still lead to a live node that is no longer on this cell.
         CellObjectNode node = {CELL_OBJECT_CAR, 15, 0};
         cell->occupants = static_cast<u16>(gCellObjectPool->Add(&node));
         AddCellObject(cell, CELL_OBJECT_SMOKE, 7);
         AddCellObject(cell, CELL_OBJECT_CAR, 16);
       },
       {{2, 15}, {2, 16}, {1, 7}}},
      {"a list out of kind order is walked",
       [](MapCell* cell) {
         // Built from the back, since each node needs the id of the next: puff 8 leads to car 17,
         // the wrong order. Car 18 then goes before puff 8, puff 9 goes to the tail, and removing
         // car 17 restores the order.
         CellObjectNode car = {CELL_OBJECT_CAR, 17, 0};
         CellObjectNode puff = {CELL_OBJECT_SMOKE, 8, static_cast<u16>(gCellObjectPool->Add(&car))};
         cell->occupants = static_cast<u16>(gCellObjectPool->Add(&puff));
         AddCellObject(cell, CELL_OBJECT_CAR, 18);
         AddCellObject(cell, CELL_OBJECT_SMOKE, 9);
         RemoveCellObject(cell, CELL_OBJECT_CAR, 17);
       },
       {{2, 18}, {1, 8}, {1, 9}}},
  };
  // This switch is a global that outlives the world, so it is put back at the end.
  const i32 wasChecked = gCheckCellObjectHints;
  for (const i32 checked : {1, 0}) {
    SCOPED_TRACE(checked ? "checked" : "unchecked");
    DestroyTestWorld();
    MakeTestWorld(6, 5);
    gCheckCellObjectHints = checked;
    gCellObjectHintMisses = 0;
    MapCell* cell = GetMapCell(3, 1);
    AddCellObject(GetMapCell(2, 1), CELL_OBJECT_SMOKE, 99);  // a neighbour's list stays apart
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      step.change(cell);
      EXPECT_EQ(List(cell), step.after);
      // In the unchecked round no walk does the counting, so there the list comparison above
      // carries the test.
      EXPECT_EQ(gCellObjectHintMisses, 0u);
    }
    EXPECT_EQ(List(GetMapCell(2, 1)), (Nodes{{1, 99}}));
  }
  gCheckCellObjectHints = wasChecked;
}

}  // namespace
