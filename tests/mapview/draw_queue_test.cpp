// The map renderer's draw queue: overflow, the two depth sorts (against a
// plain transcription of their rules kept here, and hand cases), and the
// pick over solid sprites in unique colours.
#include "mapview/draw_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "mapview/label_spacing.h"
#include "mapview/map_renderer.h"
#include "raster_fixture.h"

namespace {

// Checks the map's draw queue and the spacing of labels by comparing them with simple models kept
// here. Sort tests fill the global queue from a list of entries, run the real sorts, and compare
// the resulting id order with that of the reference sorts on a copy of the same list. Pick tests
// paint sprites into a small surface, then queue them again for each covered pixel with a probe
// value planted there. The fixtures reset the shared globals around each test, because the queue,
// its counters and the raster state outlive a single case.
struct Entry {
  i32 kind;
  i32 x, y;  // depth cell
  u32 key;
  i32 id;
};

// Only the depth cell, key, kind and id vary. The image bank is null and the screen position zero,
// so these entries serve to test order, not painting.
void Queue(const Entry& e) {
  QueueMapDrawing(DRAW_QUEUE_IMAGE, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 16, nullptr, 0, e.x, e.y, e.key, 0, e.kind,
                  e.id, 253);
}

std::vector<i32> QueuedIds() {
  std::vector<i32> ids;
  for (i32 i = 0; i < gDrawQueueCount; ++i) ids.push_back(gDrawQueue[i].objectId);
  return ids;
}

// ---- The rules of the two sorts, written out plainly from their description.

bool Near(const Entry& a, const Entry& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) <= 2; }

// Passes run and swaps made by the reference sorts.
struct SortWork {
  u64 passes = 0, swaps = 0;
};

// Selection by swapping, not insertion: the chosen entry takes slot i and the old occupant drops
// to the vacated slot, possibly far back. Slot i is not looked at again until the next pass.
void ReferenceKeySort(std::vector<Entry>& q, int passes = 4, SortWork* work = nullptr) {
  for (int pass = 0; pass < passes; ++pass) {
    if (work) ++work->passes;
    bool swapped = false;
    for (size_t i = 0; i < q.size(); ++i) {
      // A key of 0 pins an entry to its slot: it looks for no replacement here, and as a candidate
      // it can never exceed a non-zero key.
      if (q[i].key == 0) continue;
      int best = -1;
      for (size_t j = i + 1; j < q.size(); ++j) {
        // Kinds 6 and 7 give up their slot only to kind 2; other kinds give it up to an entry of
        // whatever kind.
        const bool considered = q[j].kind == 2 || (q[i].kind != 6 && q[i].kind != 7);
        if (!considered) continue;
        // Both comparisons are strict, so equal keys never swap and the earliest of several equal
        // largest candidates wins.
        const bool larger = q[j].key > q[i].key && (best < 0 || q[j].key > q[best].key);
        if (larger && Near(q[j], q[i])) best = static_cast<int>(j);
      }
      if (best >= 0) {
        std::swap(q[i], q[best]);
        swapped = true;
        if (work) ++work->swaps;
      }
    }
    // A pass without swaps ends the sort but has already been counted, so a queue already in order
    // costs one pass, not zero.
    if (!swapped) break;
  }
}

// Equal depth counts as in front in each rotation. In rotation 0, cell (1,1) has depth 2 and is in
// front of (1,0) with depth 1; rotation 2 reverses the comparison.
bool InFront(const Entry& k, const Entry& e, int rotation) {
  switch (rotation) {
    case 0:
      return k.x + k.y >= e.x + e.y;
    case 1:
      return k.y - k.x >= e.y - e.x;
    case 2:
      return k.x + k.y <= e.x + e.y;
    default:
      return k.y - k.x <= e.y - e.x;
  }
}

// Moves kind 1 entries toward the start of the queue. Two of them on one cell each count as in
// front of the other and swap on every pass, so the limit of four passes is what ends the loop for
// them.
void ReferenceMoverSort(std::vector<Entry>& q, int rotation, SortWork* work = nullptr) {
  for (int pass = 0; pass < 4; ++pass) {
    if (work) ++work->passes;
    bool swapped = false;
    // Walking from the back lets one entry move several times in a pass: after a swap it sits at
    // k, which this loop reaches later.
    for (int e = static_cast<int>(q.size()) - 1; e >= 0; --e) {
      if (q[e].kind != 1) continue;
      for (int k = e - 1; k >= 0; --k) {
        const bool mover = q[k].kind == 1 || q[k].kind == 2 || q[k].kind == 5;
        if (!mover || !Near(q[k], q[e]) || !InFront(q[k], q[e], rotation)) continue;
        bool barrier = false;
        for (int m = k + 1; m < e; ++m) barrier = barrier || q[m].kind == 7;
        // A kind 7 entry between the two blocks the swap only when the entry at k is kind 2.
        if (!(q[k].kind == 2 && barrier)) {
          std::swap(q[k], q[e]);
          swapped = true;
          if (work) ++work->swaps;
        }
        // The search ends at the nearest mover that is close and in front, even if a barrier
        // blocked the swap. Searching on past it would give a different order.
        break;
      }
    }
    if (!swapped) break;
  }
}

class DrawQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DiscardDrawQueue();
    gMapDetail = MapDetailSwitches{};
    gRasterState = RasterState{};
    gPickMode = 0;
    gPickPixel = nullptr;
  }
  void TearDown() override {
    DiscardDrawQueue();
    gMapDetail = MapDetailSwitches{};
    gRasterState = RasterState{};
    gPickMode = 0;
    gPickPixel = nullptr;
  }
  // Both sorts on the queue and on the reference; the orders by id, and the
  // passes and swaps they took.
  void ExpectSortsAgree(const std::vector<Entry>& entries, int rotation) {
    // Callers run many rounds within one test, so entries of the previous round must go first.
    DiscardDrawQueue();
    for (const Entry& e : entries) Queue(e);
    gRasterState.rotation = rotation;
    // The counters keep running across tests, so only the difference from this snapshot can be
    // compared.
    const DrawQueueCounters before = gDrawQueueCounters;
    // The mover sort works on the order left by the key sort, so both the queue and the reference
    // must run them in this sequence.
    SortQueueByKey();
    SortQueueMovers();
    std::vector<Entry> reference = entries;
    SortWork work;
    ReferenceKeySort(reference, 4, &work);
    ReferenceMoverSort(reference, rotation, &work);
    std::vector<i32> want;
    for (const Entry& e : reference) want.push_back(e.id);
    EXPECT_EQ(QueuedIds(), want);
    // Equal pass and swap counts catch a sort that reaches the right order by different work, such
    // as one more or one fewer pass.
    EXPECT_EQ(gDrawQueueCounters.sortPasses - before.sortPasses, work.passes);
    EXPECT_EQ(gDrawQueueCounters.sortSwaps - before.sortSwaps, work.swaps);
  }
};

TEST_F(DrawQueueTest, The2001stEntryFlushesAndBecomesEntryZero) {
  const u64 flushes = gDrawQueueCounters.flushes;
  // Filling the queue exactly to capacity must not flush; only the next entry does.
  for (i32 i = 0; i < DRAW_QUEUE_CAPACITY; ++i) Queue({1, i % 7, i % 5, 0, i + 1});
  EXPECT_EQ(gDrawQueueCount, DRAW_QUEUE_CAPACITY);
  EXPECT_EQ(gDrawQueueCounters.flushes, flushes);
  char* text = static_cast<char*>(malloc(8));
  QueueMapDrawing(DRAW_QUEUE_LABEL, nullptr, text, 3, 0, 0, 0, 40, 50, 16, nullptr, 0, 9, 8, 77, 0, 0, 4242, 253);
  EXPECT_EQ(gDrawQueueCounters.flushes, flushes + 1);
  ASSERT_EQ(gDrawQueueCount, 1);
  EXPECT_EQ(gDrawQueue[0].objectId, 4242);
  EXPECT_EQ(gDrawQueue[0].text, text);
  EXPECT_EQ(gDrawQueue[0].depthCellX, 9);
  EXPECT_EQ(gDrawQueue[0].depthKey, 77u);
  // The label's text is the queue's: freed when the queue empties, drawn or not.
  DiscardDrawQueue();
  EXPECT_EQ(gDrawQueueCount, 0);
}

TEST_F(DrawQueueTest, RandomQueuesSortAsTheRulesSay) {
  std::mt19937 random(47);
  const i32 kinds[] = {0, 1, 1, 2, 2, 3, 5, 6, 7};
  for (int round = 0; round < 400; ++round) {
    std::vector<Entry> entries(1 + random() % 40);
    for (size_t i = 0; i < entries.size(); ++i) {
      Entry& e = entries[i];
      e.kind = kinds[random() % 9];
      e.x = static_cast<i32>(random() % 5);
      e.y = static_cast<i32>(random() % 5);
      // A third of the entries get key 0 and the rest 1 to 6, so pinned entries and ties are both
      // frequent.
      e.key = random() % 3 == 0 ? 0 : 1 + random() % 6;
      e.id = static_cast<i32>(i) + 1;
    }
    SCOPED_TRACE(testing::Message() << "round " << round);
    ExpectSortsAgree(entries, round % 4);
  }
}

// Full queues as a busy map fills them: entries spread over a strip of cells
// (several per cell, some on cells 0 and 65535 at the coordinates' ends),
// the keys the object passes use (cars' large keys with ties, masts' and
// bridges' 1 and 0xFEFFFFFF, smoke's 2), every kind and barriers among them.
TEST_F(DrawQueueTest, LargeRandomQueuesSortAsTheRulesSay) {
  std::mt19937 random(50);
  const i32 kinds[] = {0, 1, 1, 1, 2, 2, 2, 2, 3, 4, 5, 5, 6, 7};
  const u32 fixedKeys[] = {0, 0, 0, 1, 2, 0xFEFFFFFFu};
  for (int round = 0; round < 24; ++round) {
    // The first four rounds hold 47 to 50 entries, the others 100 up to exactly the capacity. One
    // more entry would flush the queue and leave nothing to compare.
    const i32 count = round < 4 ? 47 + round : 100 + static_cast<i32>(random() % (DRAW_QUEUE_CAPACITY - 99));
    const i32 width = 2 + static_cast<i32>(random() % 30), height = 1 + static_cast<i32>(random() % 12);
    // Subtracting width - 1 puts the last column exactly on 65535: a width of 10 starts at 65526.
    // The rows below do the same with height.
    const i32 baseX = round % 5 == 0 ? 0 : round % 5 == 1 ? 0xFFFF - width + 1 : 200;
    std::vector<Entry> entries(static_cast<size_t>(count));
    for (i32 i = 0; i < count; ++i) {
      Entry& e = entries[static_cast<size_t>(i)];
      e.kind = kinds[random() % std::size(kinds)];
      e.x = baseX + static_cast<i32>(random() % width);
      e.y = (round % 3 == 0 ? 0xFFFF - height + 1 : 10) + static_cast<i32>(random() % height);
      e.key = e.kind == 2 && random() % 4 ? 0x10000u * (random() % 4) + static_cast<u32>(random() % 300)
                                          : fixedKeys[random() % std::size(fixedKeys)];
      e.id = i + 1;
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " entries");
    // Rotation repeats every 4 rounds, the x placement every 5 and the y placement every 3, so the
    // coordinate ends meet differing rotations.
    ExpectSortsAgree(entries, round % 4);
  }
}

TEST_F(DrawQueueTest, HandCasesOfTheKeySort) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<i32> order;
  };
  // Ids give the order queued, and the expected lists read front to back. In the case with mast,
  // building and car, pass one swaps the car (key 3) with the mast, giving 3, 2, 1. In pass two
  // slot 0 holds a car, which yields to the building's key 5, giving 2, 3, 1.
  const std::vector<Case> cases = {
      {"a key-0 entry stays where it is", {{2, 0, 0, 0, 1}, {2, 0, 0, 5, 2}}, {1, 2}},
      {"a larger key two cells away moves first", {{2, 0, 0, 1, 1}, {2, 1, 1, 5, 2}}, {2, 1}},
      {"three cells away it stays", {{2, 0, 0, 1, 1}, {2, 2, 1, 5, 2}}, {1, 2}},
      {"the largest key within reach wins", {{2, 0, 0, 1, 1}, {2, 0, 1, 3, 2}, {2, 1, 0, 4, 3}}, {3, 2, 1}},
      {"a mast lets no building move before it", {{6, 0, 0, 1, 1}, {1, 0, 0, 5, 2}}, {1, 2}},
      {"but a train car", {{6, 0, 0, 1, 1}, {2, 0, 0, 5, 2}}, {2, 1}},
      {"the car then lets the building past", {{6, 0, 0, 1, 1}, {1, 0, 0, 5, 2}, {2, 0, 0, 3, 3}}, {2, 3, 1}},
      {"a barrier likewise", {{7, 0, 0, 1, 1}, {5, 0, 0, 5, 2}}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscardDrawQueue();
    for (const Entry& e : c.entries) Queue(e);
    SortQueueByKey();
    EXPECT_EQ(QueuedIds(), c.order);
  }
}

TEST_F(DrawQueueTest, TheKeySortStopsAfterFourPasses) {
  // Keys rising along a row of cells: larger keys creep back two cells a pass.
  std::vector<Entry> entries;
  for (i32 i = 0; i < 12; ++i) entries.push_back({2, i, 0, static_cast<u32>(i + 1), i + 1});
  const u64 passes = gDrawQueueCounters.sortPasses;
  DiscardDrawQueue();
  for (const Entry& e : entries) Queue(e);
  SortQueueByKey();
  EXPECT_EQ(gDrawQueueCounters.sortPasses - passes, 4u);
  std::vector<Entry> four = entries, unlimited = entries;
  // The front slot climbs two keys a pass, since the best key within two cells is two higher: 1,
  // 3, 5, 7, then 9 after four passes. It would need a fifth and a sixth pass to reach 11 and 12.
  ReferenceKeySort(four);
  ReferenceKeySort(unlimited, 100);
  std::vector<i32> want, whole;
  for (const Entry& e : four) want.push_back(e.id);
  for (const Entry& e : unlimited) whole.push_back(e.id);
  EXPECT_EQ(QueuedIds(), want);
  EXPECT_NE(want, whole) << "four passes do not finish this row";
}

TEST_F(DrawQueueTest, HandCasesOfTheMoverSort) {
  struct Case {
    const char* what;
    i32 rotation;
    std::vector<Entry> entries;
    std::vector<i32> order;
  };
  // Keys are 0 as only the mover sort runs here. In the first case the car's depth 1+1 is at least
  // the building's 1+0, so they swap. In the second the car's depth 0 is less than 1 and nothing
  // moves, until rotation 2 turns the test round.
  const std::vector<Case> cases = {
      {"a building moves before a car in front of it", 0, {{2, 1, 1, 0, 1}, {1, 1, 0, 0, 2}}, {2, 1}},
      {"not before one behind it", 0, {{2, 0, 0, 0, 1}, {1, 1, 0, 0, 2}}, {1, 2}},
      {"in rotation 2 behind means in front", 2, {{2, 0, 0, 0, 1}, {1, 1, 0, 0, 2}}, {2, 1}},
      {"not across a barrier after a car", 0, {{2, 1, 1, 0, 1}, {7, 0, 0, 0, 2}, {1, 1, 0, 0, 3}}, {1, 2, 3}},
      {"across a barrier after a building", 0, {{1, 1, 1, 0, 1}, {7, 0, 0, 0, 2}, {1, 1, 0, 0, 3}}, {3, 2, 1}},
      {"masts and cities are not movers", 0, {{6, 1, 1, 0, 1}, {3, 1, 1, 0, 2}, {1, 1, 0, 0, 3}}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DiscardDrawQueue();
    for (const Entry& e : c.entries) Queue(e);
    gRasterState.rotation = c.rotation;
    SortQueueMovers();
    EXPECT_EQ(QueuedIds(), c.order);
  }
}

// Solid sprites of unique colours on a 16-bit target.
class QueuePickTest : public DrawQueueTest {
 protected:
  struct Sprite {
    i32 x, y, w, h;
    i32 kind, id;
  };
  void SetUp() override {
    DrawQueueTest::SetUp();
    PaletteSet* set = colours.Set(1);
    std::vector<ImageFrameSource> frames;
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Sprite& s = sprites[i];
      // Sprite i is filled with palette index 10 + i, which the pick test uses to tell from a
      // pixel's colour which sprite is on top.
      std::vector<u8> texels(static_cast<size_t>(s.w) * s.h, static_cast<u8>(10 + i));
      frames.push_back(MakeRawFrame(texels.data(), s.w, s.h, 0, 0, false));
    }
    sprite = std::make_unique<raster_test::TextureBank>(frames, set);
    bank = sprite->bank;
    InitSurface(&target, SURF_RAW, kWidth, kHeight, 0);
    RasterState& rs = gRasterState;
    rs.targetSurface = &target;
    rs.targetPixels = target.pixels;
    rs.targetWidth = kWidth;
    // The clip edges are inclusive, hence the minus one.
    rs.clipRight = kWidth - 1;
    rs.clipBottom = kHeight - 1;
  }
  // The base fixture runs last, clearing the raster state that still points at the freed surface.
  void TearDown() override {
    FreeSurfacePixels(&target);
    sprite.reset();
    DrawQueueTest::TearDown();
  }
  // The list index doubles as the frame number. Depth cells and keys are all zero, and the
  // expected results rely on the sprites being painted in list order.
  void QueueSprites() {
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Sprite& s = sprites[i];
      QueueMapDrawing(DRAW_QUEUE_IMAGE, nullptr, nullptr, 0, static_cast<i32>(i), 0, 0, s.x, s.y, 16, bank, 0, 0, 0,
                      0, 0, s.kind, s.id, 253);
    }
  }
  u16* Pixels() { return static_cast<u16*>(target.pixels); }
  static bool Covers(const Sprite& s, i32 x, i32 y) { return x >= s.x && x < s.x + s.w && y >= s.y && y < s.y + s.h; }

  enum : i32 { kWidth = 48, kHeight = 32 };
  raster_test::MapColours colours;
  // Sprites of kinds 1 to 3 have ids whose hundreds digit equals their kind, which the pick test
  // relies on. The kind 6 sprite, 306, breaks that pattern but is never an expected pick.
  const std::vector<Sprite> sprites = {{2, 2, 20, 14, 1, 101},  {10, 6, 12, 12, 2, 202}, {16, 4, 6, 20, 6, 306},
                                       {4, 12, 14, 10, 3, 303}, {30, 3, 10, 10, 5, 505}, {26, 8, 8, 8, 2, 208},
                                       {36, 14, 6, 12, 7, 707}};
  std::unique_ptr<raster_test::TextureBank> sprite;
  ImageBank* bank = nullptr;
  Surface target{};
};

TEST_F(QueuePickTest, EveryCoveredPixelPicksTheObjectWhoseColourShows) {
  std::fill(Pixels(), Pixels() + kWidth * kHeight, 0);
  QueueSprites();
  FlushDrawQueue();
  // A copy is needed because each probe below wipes the target and paints it again.
  const std::vector<u16> shown(Pixels(), Pixels() + kWidth * kHeight);
  i32 covered = 0;
  for (i32 y = 0; y < kHeight; ++y) {
    for (i32 x = 0; x < kWidth; ++x) {
      // The last sprite over the pixel shows; the pick names the last of kind 1..3.
      i32 top = -1, picked = 0;
      // The shown and the picked sprite can differ: at (17, 8) sprites 101, 202 and 306 overlap,
      // so 306 shows, but the pick must name 202 because kind 6 cannot be picked.
      for (size_t i = 0; i < sprites.size(); ++i) {
        if (!Covers(sprites[i], x, y)) continue;
        top = static_cast<i32>(i);
        if (sprites[i].kind >= 1 && sprites[i].kind <= 3) picked = sprites[i].id;
      }
      const u16 pixel = shown[static_cast<size_t>(y) * kWidth + x];
      if (top < 0) {
        EXPECT_EQ(pixel, 0) << x << "," << y;
        continue;
      }
      ++covered;
      EXPECT_EQ(pixel, raster_test::MapColour(16, 10 + top)) << x << "," << y;
      std::fill(Pixels(), Pixels() + kWidth * kHeight, 0);
      u16* probe = Pixels() + static_cast<size_t>(y) * kWidth + x;
      *probe = HIT_PROBE_16BIT;
      gPickMode = 1;
      gPickPixel = probe;
      // Cleared before each flush, so that an answer left from the previous pixel cannot pass for
      // this one.
      gPickKind = gPickId = 0;
      QueueSprites();
      FlushDrawQueue();
      EXPECT_EQ(gPickId, picked) << x << "," << y;
      // Integer division recovers the kind from the id, as in 208 / 100 = 2; no pick leaves both
      // values at 0.
      EXPECT_EQ(gPickKind, picked ? picked / 100 : 0) << x << "," << y;
      EXPECT_EQ(*probe, HIT_PROBE_16BIT) << "the probe is put back";
      gPickMode = 0;
    }
  }
  // Guards against the loop passing without having probed enough pixels.
  EXPECT_GT(covered, 500);
}

// Spaced labels: a label may be drawn exactly when its letters, with the
// gap, meet none of those met before it, drawn or not, wherever they lie
// (also left of and above the target, and across many of the lookup's grid
// cells): random labels against every earlier one.
TEST(LabelSpacingTest, ALabelIsDrawnExactlyWhenItMeetsNoneBeforeIt) {
  std::mt19937 rng(142);
  for (int round = 0; round < 20; ++round) {
    LabelSpacing spacing;
    std::vector<LabelInk> before;
    // Odd rounds crowd the labels into a small area, where most contacts arise; even rounds spread
    // them widely.
    const i32 spread = round % 2 ? 300 : 2000;
    for (int n = 0; n < 300; ++n) {
      i32 left = static_cast<i32>(rng() % static_cast<u32>(2 * spread)) - spread / 2;
      i32 top = static_cast<i32>(rng() % static_cast<u32>(spread)) - spread / 4;
      const i32 width = 1 + static_cast<i32>(rng() % 400), height = 1 + static_cast<i32>(rng() % 100);
      // Every other label right of or below an earlier one, at the gap or just beyond it.
      if (n % 2 && !before.empty()) {
        const LabelInk& o = before[rng() % before.size()];
        // The step runs from 1 to kGap + 2. With inclusive edges a step of kGap still collides,
        // and kGap + 1 is the first that clears, so both sides of the limit are tried.
        const i32 step = 1 + static_cast<i32>(rng() % (LabelSpacing::kGap + 2));
        if (rng() % 2) left = o.right + step, top = o.top;
        else left = o.left, top = o.bottom + step;
      }
      const LabelInk ink{left, top, left + width - 1, top + height - 1, false};
      bool clear = true;
      // Earlier labels count even if they were refused, so a refused label still blocks its
      // neighbours.
      for (const LabelInk& o : before)
        clear = clear && !(ink.left <= o.right + LabelSpacing::kGap && o.left <= ink.right + LabelSpacing::kGap &&
                           ink.top <= o.bottom + LabelSpacing::kGap && o.top <= ink.bottom + LabelSpacing::kGap);
      ASSERT_EQ(spacing.Place(ink), clear) << "round " << round << " label " << n;
      before.push_back(ink);
      // A refused label is still recorded, with its drawn flag false.
      ASSERT_EQ(spacing.Labels().back().drawn, clear);
    }
    spacing.Clear();
    EXPECT_TRUE(spacing.Labels().empty());
    // The last label may have been refused above; with nothing remembered it must now be accepted.
    EXPECT_TRUE(spacing.Place(before.back())) << "a cleared pass remembers nothing";
  }
}

}  // namespace
