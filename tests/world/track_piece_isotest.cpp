// Track pieces: the counters kept in step by every add, change and removal,
// the piece's cell bits, and the holding test of trains.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/train.h"
#include "track_fakes.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world_fakes.h"

namespace {

// Each test starts on a fresh 12 by 12 track world and loses it afterwards, so pieces and counters
// don't carry over. HoldingMatrix puts 4 by 4 worlds of its own in place of this one and leaves
// the last for TearDown.
class TrackPieceTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeTrackWorld(12, 12); }
  void TearDown() override { DestroyTrackWorld(); }
};

// Every counter the pieces keep, read in one go.
struct Counters {
  // The order of the five slots is fixed by Read and repeated in the brace lists of the step
  // table, so a new slot has to go into both.
  i32 c1[5];  // company 1: total, single, double, electric, its track cells in territory 1
  i32 c2[5];
  i32 territory;
  i32 world[4];
  i32 removed;
  // The defaulted comparison goes through the arrays element by element, so one wrong counter
  // makes the whole snapshot unequal.
  bool operator==(const Counters&) const = default;
};

// Takes a snapshot of companies 1 and 2, territory 1 and the world totals. Pieces of other owners
// would show in the world totals alone.
Counters Read() {
  Counters c{};
  for (i32 n = 1; n <= 2; ++n) {
    Company* company = GetCompany(n);
    i32* out = n == 1 ? c.c1 : c.c2;
    out[0] = company->trackCells;
    out[1] = company->singleTrackCells;
    out[2] = company->doubleTrackCells;
    out[3] = company->electricTrackCells;
    out[4] = company->territories[1].trackCells;
  }
  c.territory = GetTerritory(1)->trackPieces;
  c.world[0] = gGameState.TrackCells;
  c.world[1] = gGameState.SingleTrackCells;
  c.world[2] = gGameState.DoubleTrackCells;
  c.world[3] = gGameState.ElectricTrackCells;
  // This is a running sum, not the value of the last removal: it stays at 800 in the rows after
  // A's removal.
  c.removed = gRemovedTrackValue;
  return c;
}

// Prints the numbers in the order of the struct, with bars between the groups, so a failed row can
// be held against the brace lists of the table.
std::string Show(const Counters& c) {
  std::string s;
  for (i32 v : c.c1) s += std::to_string(v) + " ";
  s += "| ";
  for (i32 v : c.c2) s += std::to_string(v) + " ";
  s += "| " + std::to_string(c.territory) + " | ";
  for (i32 v : c.world) s += std::to_string(v) + " ";
  return s + "| " + std::to_string(c.removed);
}

// The steps run in one world and build on each other: an expected row is the full state after the
// steps up to it. Adding, dropping or moving a step therefore changes the rows behind it. The
// table also shows that laid bits count when a piece is created: C exists as a preview first, so
// laying bits on it with counting on leaves the counters as they were.
TEST_F(TrackPieceTest, CountersFollowEveryOperationInCombination) {
  struct Step {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the steps reach the world
    // through globals and Cell().
    void (*run)();
    Counters expected;
  };
  const std::vector<Step> steps = {
      {"create A for 1", [] { AddTrackToCell(Cell(1, 1), 0x44, 0, 0, 1, 1); },
       {{1, 1, 0, 0, 1}, {0, 0, 0, 0, 0}, 1, {1, 1, 0, 0}, 0}},
      {"extend A", [] { AddTrackToCell(Cell(1, 1), 0x11, 0, 0, 1, 1); },
       {{1, 1, 0, 0, 1}, {0, 0, 0, 0, 0}, 1, {1, 1, 0, 0}, 0}},
      {"electrify A",
       [] {
         // AddTrackToCell reads this global, so it is set back to 0 before the step ends;
         // otherwise later steps would lay electrified track and upset their rows.
         gTrackToolElectrify = 1;
         AddTrackToCell(Cell(1, 1), 0x44, 0, 0, 1, 1);
         AddTrackToCell(Cell(1, 1), 0x44, 0, 0, 1, 1);  // already electrified: once only
         gTrackToolElectrify = 0;
       },
       {{1, 1, 0, 1, 1}, {0, 0, 0, 0, 0}, 1, {1, 1, 0, 1}, 0}},
      {"double A twice", [] { SetTrackDouble(Cell(1, 1), 1); SetTrackDouble(Cell(1, 1), 1); },
       {{1, 0, 1, 1, 1}, {0, 0, 0, 0, 0}, 1, {1, 0, 1, 1}, 0}},
      {"create electrified B for 2",
       [] {
         // A piece created with the tool set counts as single and as electric at once: company 2
         // goes from all zeros to 1, 1, 0, 1, 1, and the world's electric count from 1 to 2.
         gTrackToolElectrify = 1;
         AddTrackToCell(Cell(2, 2), 0x11, 0, 0, 2, 1);
         gTrackToolElectrify = 0;
       },
       {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, 2, {2, 1, 1, 2}, 0}},
      {"preview-only C", [] { SetCellPreviewTrack(Cell(3, 3), 0x44); },
       {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, 2, {2, 1, 1, 2}, 0}},
      {"laid bits on preview C", [] { AddTrackToCell(Cell(3, 3), 0x44, 0, 0, 1, 1); },
       {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, 2, {2, 1, 1, 2}, 0}},
      {"uncounted D for 1", [] { AddTrackToCell(Cell(4, 4), 0x44, 0, 0, 1, 0); },
       {{1, 0, 1, 1, 1}, {1, 1, 0, 1, 1}, 2, {2, 1, 1, 2}, 0}},
      {"remove A (book value 100 x 8)",
       [] {
         // The book value must be in place before the removal, which frees the piece. 100 then
         // adds 800 to the removed value.
         GetCellTrackPiece(Cell(1, 1))->bookValue = 100;
         SetCellTrack(Cell(1, 1), 0, 1, 1);
       },
       {{0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, 1, {1, 1, 0, 1}, 800}},
      {"remove B uncounted", [] { SetCellTrack(Cell(2, 2), 0, 2, 0); },
       {{0, 0, 0, 0, 0}, {1, 1, 0, 1, 1}, 1, {1, 1, 0, 1}, 800}},
      {"re-create A by SetCellTrack", [] { SetCellTrack(Cell(1, 1), 0x22, 2, 1); },
       {{0, 0, 0, 0, 0}, {2, 2, 0, 1, 2}, 2, {2, 2, 0, 1}, 800}},
      {"remove nothing", [] { SetCellTrack(Cell(9, 9), 0, 1, 1); },
       {{0, 0, 0, 0, 0}, {2, 2, 0, 1, 2}, 2, {2, 2, 0, 1}, 800}},
  };
  for (const Step& step : steps) {
    step.run();
    const Counters got = Read();
    EXPECT_EQ(got, step.expected) << step.what << ": got " << Show(got) << ", want " << Show(step.expected);
  }
  // B was removed without counting, so company 2's counters still include it. The cell itself must
  // be cleared all the same: no piece id and no track bit.
  EXPECT_EQ(static_cast<u16>(Cell(2, 2)->trackPiece), 0);
  EXPECT_EQ(Cell(2, 2)->ground & GROUND_TRACK, 0);
}

TEST_F(TrackPieceTest, CreateSetsCellBitsAndRecord) {
  gTrackToolBridgeType = 3;
  // The cell's river bit, the piece's flags and the bridge type are all set by this one call; the
  // type comes from the tool global, not from an argument.
  AddTrackToCell(Cell(5, 5), 0x11, 2, 1, 2, 1);
  const TrackPiece* piece = GetCellTrackPiece(Cell(5, 5));
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->laidBits, 0x11);
  EXPECT_EQ(piece->owner, 2);
  EXPECT_EQ(piece->bridgeType, 3);
  EXPECT_EQ(piece->flags & TRACK_ON_RIVER, TRACK_ON_RIVER);  // code 2 lies on the river
  EXPECT_EQ(piece->bridgeFlags & BRIDGE_LAID_SPAN, BRIDGE_LAID_SPAN);
  EXPECT_EQ(Cell(5, 5)->ground & (GROUND_TRACK | GROUND_RIVER_CROSSING), GROUND_TRACK | GROUND_RIVER_CROSSING);

  // A code off the river clears the on-river flag; type 1 clears double.
  SetTrackDouble(Cell(6, 6), 1);  // no piece: nothing
  AddTrackToCell(Cell(6, 6), 0x44, 0, 0, 1, 1);
  SetTrackDouble(Cell(6, 6), 1);
  gTrackToolBridgeType = 1;
  // The second call meets an existing piece and changes it in place. The double flag set just
  // before must go, because a type 1 crossing can't be double.
  AddTrackToCell(Cell(6, 6), 0x44, 3, 0, 1, 1);
  piece = GetCellTrackPiece(Cell(6, 6));
  EXPECT_EQ(piece->flags & (TRACK_ON_RIVER | TRACK_DOUBLE), 0);
  EXPECT_EQ(piece->bridgeType, 1);
}

TEST_F(TrackPieceTest, PreviewPiecesHaveNoOwnerAndNoCounters) {
  const i32 id = AddPreviewTrackToCell(Cell(2, 3), 0x44, 0, 1);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Cell(2, 3)->trackPiece, id);
  // The bits of the second call are merged into the piece although 0 comes back: 0x44 | 0x11 =
  // 0x55. A caller can't tell this 0 from the one a full pool gives.
  EXPECT_EQ(AddPreviewTrackToCell(Cell(2, 3), 0x11, 0, 0), 0);  // existing piece: no new id
  const TrackPiece* piece = GetTrackPiece(id);
  EXPECT_EQ(piece->previewBits, 0x55);
  EXPECT_EQ(piece->owner, 0);
  EXPECT_EQ(Cell(2, 3)->flags & CELL_PREVIEW_TRACK, CELL_PREVIEW_TRACK);
  EXPECT_EQ(gGameState.TrackCells, 0);

  // A preview crossing on a cell that is already a laid crossing keeps the laid type.
  gTrackToolBridgeType = 2;
  // The laid crossing takes type 2 from the tool. The preview that follows runs with type 4, so a
  // type still at 2 shows that the preview didn't overwrite it.
  AddTrackToCell(Cell(4, 4), 0x11, 1, 0, 1, 1);
  gTrackToolBridgeType = 4;
  AddPreviewTrackToCell(Cell(4, 4), 0x11, 1, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(4, 4))->bridgeType, 2);
  EXPECT_EQ(GetCellTrackPiece(Cell(4, 4))->flags & TRACK_PREVIEW_CROSSING, 0);

  // Clearing the preview frees a preview-only piece.
  SetCellPreviewTrack(Cell(2, 3), 0);
  EXPECT_EQ(Cell(2, 3)->trackPiece, 0);
  // Looking up a freed id gives null, so an id kept from before the removal has to be checked.
  EXPECT_EQ(GetTrackPiece(id), nullptr);
  EXPECT_EQ(Cell(2, 3)->flags & CELL_PREVIEW_TRACK, 0);
}

// A piece carries laid and preview bits side by side and is freed when both are empty. Removing
// one set must clear just the cell bits that belong to it.
TEST_F(TrackPieceTest, RemovingOneSetKeepsTheOther) {
  AddTrackToCell(Cell(3, 3), 0x44, 0, 0, 1, 1);
  gTrackToolBridgeType = 2;
  AddPreviewTrackToCell(Cell(3, 3), 0x11, 0, 1);
  const i32 id = Cell(3, 3)->trackPiece;
  // The cover bit is set by hand here. It must outlast the laid track, because the preview asked
  // for a span of its own.
  Cell(3, 3)->cover |= COVER_BRIDGE;

  SetCellTrack(Cell(3, 3), 0, 1, 1);
  EXPECT_EQ(Cell(3, 3)->trackPiece, id);
  const TrackPiece* piece = GetTrackPiece(id);
  EXPECT_EQ(piece->laidBits, 0);
  EXPECT_EQ(piece->previewBits, 0x11);
  EXPECT_EQ(Cell(3, 3)->ground & GROUND_TRACK, 0);
  EXPECT_EQ(Cell(3, 3)->flags & CELL_PREVIEW_TRACK, CELL_PREVIEW_TRACK);
  EXPECT_EQ(Cell(3, 3)->cover & COVER_BRIDGE, COVER_BRIDGE);  // the preview span remains
  EXPECT_EQ(gGameState.TrackCells, 0);

  // The other way round: a laid piece loses its preview and its preview crossing.
  AddTrackToCell(Cell(5, 5), 0x44, 0, 0, 1, 1);
  gTrackToolBridgeType = 3;
  // The laid piece has no crossing, so the preview's type 3 goes into the shared bridgeType field
  // and a flag marks it as belonging to the preview.
  AddPreviewTrackToCell(Cell(5, 5), 0x44, 1, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(5, 5))->flags & TRACK_PREVIEW_CROSSING, TRACK_PREVIEW_CROSSING);
  SetCellPreviewTrack(Cell(5, 5), 0);
  piece = GetCellTrackPiece(Cell(5, 5));
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->laidBits, 0x44);
  EXPECT_EQ(piece->previewBits, 0);
  // With the preview gone nothing uses the type any more, so the shared field returns to 0.
  EXPECT_EQ(piece->bridgeType, 0);
  EXPECT_EQ(Cell(5, 5)->flags & CELL_PREVIEW_TRACK, 0);
  EXPECT_EQ(gGameState.TrackCells, 1);
}

TEST_F(TrackPieceTest, DoublingRefusedOnBridgesAndTypeOneCrossings) {
  AddTrackToCell(Cell(1, 1), 0x44, 0, 1, 1, 1);
  // SetTrackDouble looks at the cell's cover for a bridge, so the bit has to be there before the
  // doubling calls below.
  Cell(1, 1)->cover |= COVER_BRIDGE;
  gTrackToolBridgeType = 1;
  AddTrackToCell(Cell(2, 1), 0x44, 2, 0, 1, 1);
  gTrackToolBridgeType = 2;
  AddTrackToCell(Cell(3, 1), 0x44, 2, 0, 1, 1);
  SetTrackDouble(Cell(1, 1), 1);
  SetTrackDouble(Cell(2, 1), 1);
  SetTrackDouble(Cell(3, 1), 1);
  EXPECT_EQ(GetCellTrackPiece(Cell(1, 1))->flags & TRACK_DOUBLE, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(2, 1))->flags & TRACK_DOUBLE, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(3, 1))->flags & TRACK_DOUBLE, TRACK_DOUBLE);
  // Three pieces were laid as single and one doubling succeeded, which moves one piece across: 1
  // double and 2 single.
  EXPECT_EQ(GetCompany(1)->doubleTrackCells, 1);
  EXPECT_EQ(GetCompany(1)->singleTrackCells, 2);
}

TEST_F(TrackPieceTest, FullPoolLeavesCellAndCountersUnchanged) {
  TrackPiece blank{};
  // Add gives no positive id once the pool is full, which ends the loop. The blanks go straight
  // into the pool and so touch neither cells nor counters.
  while (gTrackPiecePool->Add(&blank) > 0) {
  }
  const Counters before = Read();
  // A crossing is tried on purpose: it would set the river bit as well, so a half-finished add
  // would show in the ground bits.
  gTrackToolBridgeType = 2;
  AddTrackToCell(Cell(7, 7), 0x44, 2, 0, 1, 1);
  EXPECT_EQ(Cell(7, 7)->trackPiece, 0);
  EXPECT_EQ(Cell(7, 7)->ground & (GROUND_TRACK | GROUND_RIVER_CROSSING), 0);
  EXPECT_EQ(Read(), before);
  EXPECT_EQ(AddPreviewTrackToCell(Cell(7, 7), 0x44, 0, 0), 0);
  SetCellPreviewTrack(Cell(7, 8), 0x44);
  EXPECT_EQ(Cell(7, 8)->flags & CELL_PREVIEW_TRACK, 0);
}

TEST_F(TrackPieceTest, CellQueries) {
  EXPECT_FALSE(IsTrackOccupied(Cell(1, 1)));
  AddTrackToCell(Cell(1, 1), 0x44, 0, 0, 1, 1);
  EXPECT_FALSE(IsTrackOccupied(Cell(1, 1)));
  GetCellTrackPiece(Cell(1, 1))->occupants = 3;
  EXPECT_TRUE(IsTrackOccupied(Cell(1, 1)));

  EXPECT_FALSE(HasCellObstacle(Cell(2, 2)));
  CellDecoration preview{};
  // The decoration with picture 6 is no obstacle, while the one with picture 5, added to the same
  // cell later, is.
  preview.picture = 6;
  AddCellDecoration(2, 2, preview);
  EXPECT_FALSE(HasCellObstacle(Cell(2, 2)));
  CellDecoration laid{};
  laid.picture = 5;
  AddCellDecoration(2, 2, laid);
  EXPECT_TRUE(HasCellObstacle(Cell(2, 2)));
  Cell(3, 3)->cover |= COVER_BRIDGE;
  EXPECT_TRUE(HasCellObstacle(Cell(3, 3)));
  Cell(4, 4)->ground |= GROUND_RIVER_CROSSING;
  EXPECT_TRUE(HasCellObstacle(Cell(4, 4)));

  struct Case {
    // The weight is the amount for kinds 1, 2 and 9 (17 gives 17), 0 for kind 0 and 1 for kinds 3,
    // 6, 10 and 13, whatever the amount.
    i32 kind, amount, weight;
  };
  for (const Case c : {Case{0, 9, 0}, Case{3, 9, 1}, Case{6, 20, 1}, Case{10, 20, 1}, Case{13, 31, 1},
                       Case{1, 17, 17}, Case{2, 0, 0}, Case{9, 31, 31}}) {
    MapCell* cell = Cell(5, 5);
    // Kind and amount share their bytes with other bits, so they are put in through the masks and
    // the rest of both bytes is kept.
    cell->ground = static_cast<u8>((cell->ground & ~GROUND_COVER_MASK) | c.kind);
    cell->cover = static_cast<u8>((cell->cover & ~COVER_VARIANT_MASK) | c.amount);
    EXPECT_EQ(GetCellClearingWeight(cell), c.weight) << "kind " << c.kind;
  }
}

TEST(TrackChords, CrossWhenExactlyOneEndLiesBetween) {
  // 4 lies between 0 and 9 but 13 doesn't, so the chords cross. The next line swaps the ends of
  // both chords, which must not matter.
  EXPECT_TRUE(DoChordsCross(0, 9, 4, 13));
  EXPECT_TRUE(DoChordsCross(9, 0, 13, 4));
  EXPECT_FALSE(DoChordsCross(0, 5, 8, 13));
  EXPECT_FALSE(DoChordsCross(0, 13, 4, 9));
  EXPECT_FALSE(DoChordsCross(4, 8, 4, 8));  // shared ends are not between
}

// The holding test as a matrix: lanes, exits near the mover's, crossing
// chords and the priorities of mover and holder.
TEST_F(TrackPieceTest, HoldingMatrix) {
  struct Case {
    const char* what;
    bool isDouble;
    u8 laid;
    // Index into the piece's holder, holderEntry and holderExit arrays. Single track looks at lane
    // 0 alone.
    i32 lane;
    i32 entry, exit;  // holder
    u8 holderPriority;
    i32 from, to;     // mover
    u8 moverPriority;
    // In the rows where the holder gets stopped the mover isn't blocked: it goes on and the other
    // train waits.
    bool blocked;
    bool stopped;
  };
  // On single track a mover of priority 3 stops holders of 1 and 2 but is blocked by another 3,
  // while movers of 0 and 1 are blocked. On double track a mover from 2 to 6 is held up by exits
  // 5, 6 and 7, or by a crossing chord such as 0 to 4; the opposite run from 6 to 2 lets it pass.
  const Case cases[] = {
      {"single, priority 0", false, 0x44, 0, 6, 2, 1, 2, 6, 0, true, false},
      {"single, priority 1", false, 0x44, 0, 6, 2, 0, 2, 6, 1, true, false},
      {"single, holder outranks", false, 0x44, 0, 6, 2, 3, 2, 6, 3, true, false},
      {"single, holder stopped", false, 0x44, 0, 6, 2, 1, 2, 6, 3, false, true},
      {"single, equal to p stops", false, 0x44, 0, 6, 2, 2, 2, 6, 3, false, true},
      {"single ignores lane 1", false, 0x44, 1, 6, 2, 9, 2, 6, 0, false, false},
      {"double, exit same", true, 0x44, 0, 2, 6, 9, 2, 6, 0, true, false},
      {"double, exit one left", true, 0x55, 0, 0, 5, 9, 2, 6, 0, true, false},
      {"double, exit one right", true, 0x55, 0, 0, 7, 9, 2, 6, 0, true, false},
      {"double, straight lanes apart", true, 0x44, 0, 6, 2, 9, 2, 6, 0, false, false},
      {"double, chords cross", true, 0x55, 0, 0, 4, 9, 2, 6, 0, true, false},
      {"double, chords cross lane 1", true, 0x55, 1, 0, 4, 9, 2, 6, 0, true, false},
      {"double, chords apart", true, 0x55, 0, 0, 2, 9, 4, 6, 0, false, false},
      {"double, crossing holder stopped", true, 0x55, 0, 0, 4, 1, 2, 6, 5, false, true},
  };
  for (const Case& c : cases) {
    MakeTrackWorld(4, 4);
    AddTrackToCell(Cell(1, 1), c.laid, 0, 0, 1, 1);
    // Doubling does nothing on a cell without a piece, so it has to follow the laying.
    if (c.isDouble) SetTrackDouble(Cell(1, 1), 1);
    const i32 holder = AddTestTrain(c.holderPriority);
    const i32 mover = AddTestTrain(c.moverPriority);
    TrackPiece* piece = GetCellTrackPiece(Cell(1, 1));
    piece->holder[c.lane] = static_cast<u16>(holder);
    piece->holderEntry[c.lane] = static_cast<u8>(c.entry);
    piece->holderExit[c.lane] = static_cast<u8>(c.exit);
    // Dropping the calls made during set-up lets the comparison below demand an exact list,
    // including an empty one.
    gFakeCalls.clear();
    EXPECT_EQ(IsCellBlockedForTrain(Cell(1, 1), GetTrain(mover), c.from, c.to), c.blocked) << c.what;
    const std::vector<std::string> stop = {"SetTrainMoveState:" + std::to_string(holder) + ",1,1,1"};
    EXPECT_EQ(gFakeCalls, c.stopped ? stop : std::vector<std::string>{}) << c.what;
    // The mover never blocks itself.
    piece->holder[c.lane] = static_cast<u16>(mover);
    EXPECT_FALSE(IsTrackHeldByOtherTrain(Cell(1, 1), GetTrain(mover), c.from, c.to)) << c.what;
    DestroyTrackWorld();
  }
  MakeTrackWorld(4, 4);
  const i32 mover = AddTestTrain(5);
  EXPECT_TRUE(IsTrackHeldByOtherTrain(Cell(2, 2), GetTrain(mover), 2, 6));  // no piece
  AddTrackToCell(Cell(1, 1), 0x44, 0, 0, 1, 1);
  GetCellTrackPiece(Cell(1, 1))->holder[0] = 77;  // names no train
  // A holder id that names no train counts as free, whereas the missing piece above counts as
  // held.
  EXPECT_FALSE(IsTrackHeldByOtherTrain(Cell(1, 1), GetTrain(mover), 2, 6));
}

}  // namespace
