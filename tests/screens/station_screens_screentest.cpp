// The station screens on the fixture game (1841): the station cargo list's
// layout (what it would draw, without drawing), the station detail screen
// (picture words and layers, the commands it posts, stepping, the purchase
// dissolve) and the station list. The local company Tester_Lines (1) owns
// the medium stations 2 and 3 (3 with a small restaurant) and the small
// station 4; Rival_Rail (2) owns station 5. Texts are numbered
// ("T<n>"); the screen's dissolves are counted through wrapped
// CaptureScreenBefore and DissolveScreen (screens.cmake).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/random.h"
#include "engine/preferences.h"
#include "engine/image_bank.h"
#include "engine/surface.h"
#include "engine/font.h"
#include "engine/text_layout.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "improvements_dialog_test.h"
#include "screens/screen_manager.h"
#include "screens/info_popups.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"
#include "screens/station_detail.h"
#include "screens/station_list.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "sim/support/test_pipe.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// Each dissolve, with whether the station's layer 621 + bit was shown when
// the "before" picture was taken.
static i32 gDissolves = 0;
static i32 gWatchedLayer = -1;
static std::vector<bool> gLayerBefore;

extern "C" void __real__Z19CaptureScreenBeforev();
extern "C" void __wrap__Z19CaptureScreenBeforev() {
  Window* window = GetScreenWindow(SCREEN_STATION_DETAIL);
  gLayerBefore.push_back(window && gWatchedLayer >= 0 && window->FindControl(SD_FIRST_LAYER + gWatchedLayer));
  __real__Z19CaptureScreenBeforev();
}
extern "C" void __real__Z14DissolveScreeni(int);
extern "C" void __wrap__Z14DissolveScreeni(int ms) {
  EXPECT_EQ(ms, SD_DISSOLVE_MS);
  ++gDissolves;
  __real__Z14DissolveScreeni(ms);
}

// Each DrawImage call while gRecordImages is set: the entry and where.
struct DrawnImage {
  ImageEntry* entry;
  i32 x, y;
  bool popup;  // drawn by the station pop-up's list
};
static bool gRecordImages = false;
static std::vector<DrawnImage> gDrawnImages;

// The station pop-up's picture, on the screen, as its box was built.
struct PopupPicture {
  i32 left, top, width, height;
};
static PopupPicture gPopupPicture{};

extern "C" void __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry*, Surface*, int, int, int, int, int,
                                                                     int, int, int, int, int, u16);
extern "C" void __wrap__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry* entry, Surface* target, int x, int y,
                                                                     int clip, int cl, int ct, int cr, int cb,
                                                                     int slot, int zoom, int layers, u16 alpha) {
  if (gRecordImages) gDrawnImages.push_back({entry, x, y, gCargoListPopup != 0});
  __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(entry, target, x, y, clip, cl, ct, cr, cb, slot, zoom, layers,
                                                       alpha);
}

namespace {

using improvements_test::kCompany;
using improvements_test::kMediumStation;
using improvements_test::kSmallStation;
constexpr i32 kOtherMedium = 3;
constexpr i32 kRival = 2;           // Rival_Rail, with its one station
constexpr i32 kRivalStation = 5;

// ---- The cargo list's layout ----

// A station of the fixture's world with the given supplies (cargo, amount,
// supply state) and demands (cargo, digit).
struct Cargo {
  i32 cargo, amount, state = 1;
};
Station MakeStation(const std::vector<Cargo>& supplies, const std::vector<Cargo>& demands = {}) {
  Station s{};
  s.id = 77;
  strcpy(s.name, "Cargo Halt");
  for (const Cargo& c : supplies) {
    s.supplyFlags[c.cargo] = static_cast<u8>(c.state ? c.state : 1);
    s.waiting[c.cargo] = static_cast<i16>(c.amount);
  }
  for (const Cargo& c : demands) {
    s.demandFlags[c.cargo] = 1;
    s.demandDigits[c.cargo] = static_cast<u8>(c.amount);
  }
  return s;
}

class CargoListTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    gGameState.DemandPricingOption = 0;
    gScenarioSettings.listMode = 0;
    gScenarioSettings.recipeSet = 0;
    // The station screens hold the car banks.
    gSelectedStationId = 2;
    ChangeScreenMode(SCREEN_STATION_LIST, 1);
  }
  static std::vector<CargoListOp> Lay(const Station& s, i32 layout, i32 x = 0, i32 y = 0, i32 w = 1024,
                                      i32 h = 146) {
    std::vector<CargoListOp> ops;
    LayOutStationCargoList(&s, layout, 405, true, x, y, w, h, &ops);
    return ops;
  }
  static std::vector<CargoListOp> Texts(const std::vector<CargoListOp>& ops, const std::string& part) {
    std::vector<CargoListOp> found;
    for (const CargoListOp& op : ops)
      if (op.kind == CargoListOp::TEXT && op.text.find(part) != std::string::npos) found.push_back(op);
    return found;
  }
  // The car pictures drawn at or right of x0 and left of x1.
  static i32 Cars(const std::vector<CargoListOp>& ops, i32 x0, i32 x1) {
    return static_cast<i32>(std::count_if(ops.begin(), ops.end(), [&](const CargoListOp& op) {
      return op.kind == CargoListOp::IMAGE && op.bank != 10 && op.x >= x0 && op.x < x1;
    }));
  }
  static std::vector<CargoListOp> Symbols(const std::vector<CargoListOp>& ops) {
    std::vector<CargoListOp> found;
    for (const CargoListOp& op : ops)
      if (op.kind == CargoListOp::IMAGE && op.bank == 10) found.push_back(op);
    return found;
  }
};

TEST_F(CargoListTest, SectionsOverflowIntoTextColumnsAsTheLayoutsSay) {
  const struct {
    i32 layout, width, n, places, columns, pictured;
  } cases[] = {
      {CARGO_LAYOUT_DETAIL, 405, 6, 5, 1, 4},  // 6 < 5 + 7
      {CARGO_LAYOUT_DETAIL, 405, 3, 3, 1, 3},  // no overflow: every item pictured
      {CARGO_LAYOUT_DETAIL, 405, 11, 5, 1, 4},
      {CARGO_LAYOUT_DETAIL, 405, 12, 5, 2, 3},  // 12 is not below 5 + 7
      {CARGO_LAYOUT_DETAIL, 405, 13, 5, 2, 3},  // 13 = 5 + 1 x 7 + 1
      {CARGO_LAYOUT_COMPACT, 275, 6, 5, 1, 4},  // 6 < 5 + 5
      {CARGO_LAYOUT_COMPACT, 275, 10, 5, 2, 3},
      {CARGO_LAYOUT_POPUP, 300, 4, 3, 1, 2},
      {CARGO_LAYOUT_DETAIL, 405, 0, 0, 1, 0},
  };
  for (const auto& c : cases) {
    const CargoSection s = LayOutCargoSection(c.layout, c.width, c.n);
    EXPECT_EQ(s.places, c.places) << c.layout << " " << c.n;
    EXPECT_EQ(s.textColumns, c.columns) << c.layout << " " << c.n;
    EXPECT_EQ(s.pictured, c.pictured) << c.layout << " " << c.n;
  }
  // The column arithmetic: detail with one text column, compact centred.
  const CargoSection d = LayOutCargoSection(CARGO_LAYOUT_DETAIL, 405, 6);
  EXPECT_EQ(d.columnWidth, (405 - 8) / 5);
  EXPECT_EQ(d.offset, (405 - (d.columnWidth + 8) - 4 * d.columnWidth) / 2);
  const CargoSection c = LayOutCargoSection(CARGO_LAYOUT_COMPACT, 275, 2);
  EXPECT_EQ(c.columnWidth, 275 / 3);
  EXPECT_EQ(c.offset, (275 - 2 * c.columnWidth) / 2);
}

TEST_F(CargoListTest, SixSuppliesPictureFourAndListTwoInOneColumn) {
  const Station s = MakeStation({{0, 3, 1}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}, {4, 20, 1}, {5, 7, 2}});
  const std::vector<CargoListOp> ops = Lay(s, CARGO_LAYOUT_DETAIL);
  // Pictured: the names of cargoes 0..3 (848 + c) at T + 102; listed: 4 and 5 under one heading 194.
  for (i32 c = 0; c < 4; ++c) {
    const auto names = Texts(ops, "T" + std::to_string(848 + c));
    ASSERT_EQ(names.size(), 1u) << c;
    EXPECT_EQ(names[0].y, 10 + 102);
  }
  EXPECT_EQ(Texts(ops, "T194").size(), 1u);
  const auto line4 = Texts(ops, "T852{");
  ASSERT_EQ(line4.size(), 1u);
  EXPECT_NE(line4[0].text.find("x20"), std::string::npos) << line4[0].text;
  EXPECT_EQ(line4[0].y, 10 + 20 + 13);
  const auto line5 = Texts(ops, "T853{");
  ASSERT_EQ(line5.size(), 1u);
  EXPECT_NE(line5[0].text.find("x 7"), std::string::npos) << "one space before a single digit";
  EXPECT_EQ(line5[0].y, 10 + 20 + 23);
  EXPECT_EQ(line5[0].colour, 6) << "only waiting in reach: colour 6";
  EXPECT_EQ(line4[0].colour, 0);
  // Cars: 3 + 2 + 1 + 1 for the pictured ones, none for the listed.
  EXPECT_EQ(Cars(ops, 0, 475), 7);

  const Station three = MakeStation({{0, 1, 1}, {1, 1, 1}, {2, 1, 1}});
  const std::vector<CargoListOp> all = Lay(three, CARGO_LAYOUT_DETAIL);
  EXPECT_TRUE(Texts(all, "T194").empty());
  for (i32 c = 0; c < 3; ++c) EXPECT_EQ(Texts(all, "T" + std::to_string(848 + c)).size(), 1u);
}

TEST_F(CargoListTest, CarStacksStopAtTheLayoutsMostAndTheLineShowsTheWholeAmount) {
  const Station s = MakeStation({{2, 40, 1}});
  const std::vector<CargoListOp> detail = Lay(s, CARGO_LAYOUT_DETAIL);
  EXPECT_EQ(Cars(detail, 0, 475), 15);
  const std::vector<CargoListOp> compact = Lay(s, CARGO_LAYOUT_COMPACT, 0, 0, 460, 72);
  EXPECT_EQ(Cars(compact, 0, 460), 11);
  // Stacked cars climb in two columns from the stack's base, one step per pair.
  std::vector<CargoListOp> cars;
  for (const CargoListOp& op : detail)
    if (op.kind == CargoListOp::IMAGE && op.bank != 10) cars.push_back(op);
  ASSERT_EQ(cars.size(), 15u);
  EXPECT_EQ(cars[0].y, 10 + 45);
  EXPECT_EQ(cars[1].y, 10 + 60);
  EXPECT_EQ(cars[2].y, 10 + 60);
  EXPECT_EQ(cars[3].y, 10 + 60 - 9);
  EXPECT_EQ(cars[1].x, cars[0].x + 2);
  EXPECT_GT(cars[2].x, cars[1].x);
  EXPECT_EQ(cars[3].x, cars[1].x);

  // Eight supplies overflow in the compact layout: the listed line has the whole amount.
  std::vector<Cargo> eight;
  for (i32 c = 0; c < 7; ++c) eight.push_back({c, 1, 1});
  eight.push_back({7, 40, 1});
  const std::vector<CargoListOp> lines = Lay(MakeStation(eight), CARGO_LAYOUT_COMPACT, 0, 0, 460, 72);
  const auto line = Texts(lines, "T783{");  // compact lines: 776 + c
  ASSERT_EQ(line.size(), 1u);
  EXPECT_NE(line[0].text.find("x40"), std::string::npos) << line[0].text;
}

// Every text of a list stands inside the list's box (the boxes of the
// layouts' rows and pictures) and no two cover one another, in every layout, with and
// without a title, for a station that pictures its cargoes and for one
// whose supplies overflow into text columns: each text's ink (its measured
// width and height, placed in its box as its justification puts it; a line
// with markup takes its whole box) is apart from every other's. The
// station's name heads its list: no heading stands above it in its
// columns, where it would read as one of that heading's cargoes.
TEST_F(CargoListTest, NoTwoTextsOfAListCoverOneAnother) {
  struct Ink {
    std::string text;
    i32 left, top, right, bottom;  // exclusive right and bottom
  };
  auto inkOf = [](const CargoListOp& op) {
    Font* font = gUseFonts[op.font];
    const bool markup = op.text.find('[') != std::string::npos;
    const i32 width = markup ? op.w : std::min(MeasureTextWidth(font, op.text.c_str()), op.w);
    const i32 height = std::min(MeasureTextHeight(font, op.text.c_str(), op.w, nullptr), op.h);
    const i32 left = op.justification == TEXT_LEFT ? op.x
                     : op.justification == TEXT_RIGHT ? op.x + op.w - width
                                                     : op.x + (op.w - width) / 2;
    const i32 top = op.valign == TEXT_VALIGN_CENTRE ? op.y + (op.h - height) / 2 : op.y;
    return Ink{op.text, left, top, left + width, top + height};
  };
  std::vector<Cargo> many;
  for (i32 c = 0; c < 13; ++c) many.push_back({c, 1 + c, 1});
  const Station stations[] = {
      MakeStation({{0, 3, 1}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}, {4, 20, 1}, {5, 7, 2}}, {{9, 2}, {10, 1}, {11, 1}}),
      MakeStation(many, {{9, 2}}),
  };
  const struct {
    const char* name;
    i32 layout, sectionWidth;
    bool title;
    i32 w, h;
  } layouts[] = {
      {"the station list's row", CARGO_LAYOUT_DETAIL, 385, true, 920, 144},
      {"the station screen's list", CARGO_LAYOUT_DETAIL, 405, false, 1004, 130},
      {"the main list's row", CARGO_LAYOUT_COMPACT, 275, true, 500, 86},
      // The smaller of its pictures (not held), widened as the pop-up widens it.
      {"the station pop-up", CARGO_LAYOUT_POPUP, 0, true, 379 + 20, 381 + 10},
  };
  for (const auto& layout : layouts)
    for (const Station& station : stations) {
      SCOPED_TRACE(layout.name);
      std::vector<CargoListOp> ops;
      LayOutStationCargoList(&station, layout.layout, layout.sectionWidth, layout.title, 40, 72, layout.w, layout.h,
                             &ops);
      std::vector<Ink> inks;
      for (const CargoListOp& op : ops)
        if (op.kind == CargoListOp::TEXT && !op.text.empty()) inks.push_back(inkOf(op));
      ASSERT_GT(inks.size(), 3u);
      for (const Ink& ink : inks)
        EXPECT_TRUE(ink.left >= 40 && ink.top >= 72 && ink.right <= 40 + layout.w && ink.bottom <= 72 + layout.h)
            << '"' << ink.text << "\" at (" << ink.left << ", " << ink.top << ")-(" << ink.right << ", " << ink.bottom
            << ") leaves its box";
      for (size_t i = 0; i < inks.size(); ++i)
        for (size_t j = i + 1; j < inks.size(); ++j) {
          const Ink &a = inks[i], &b = inks[j];
          EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
              << '"' << a.text << "\" at (" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ") covers \""
              << b.text << "\" at (" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
        }
      const auto heading = [](const std::string& t) {
        return t == "T191" || t == "T192" || t == "T194" || t == "T96" || t == "T97";
      };
      i32 titles = 0;
      for (const Ink& title : inks) {
        if (title.text != station.name) continue;
        ++titles;
        for (const Ink& h : inks)
          EXPECT_FALSE(heading(h.text) && title.left < h.right && h.left < title.right && title.top >= h.bottom)
              << "the name at (" << title.left << ", " << title.top << ")-(" << title.right << ", " << title.bottom
              << ") stands under \"" << h.text << "\" at (" << h.left << ", " << h.top << ")-(" << h.right << ", "
              << h.bottom << ")";
      }
      EXPECT_EQ(titles, layout.title ? 1 : 0);
    }
}

// The list drawn as the station list's row and as the detail screen's
// picture: its DrawText and DrawImage calls are the layout's, with the
// section width of each screen and the title only on the list.
TEST_F(CargoListTest, DrawingMakesTheLayoutsCallsOnEachScreen) {
  Station* s = GetStation(kMediumStation);
  ASSERT_NE(s, nullptr);
  std::memset(s->supplyFlags, 0, sizeof s->supplyFlags);
  std::memset(s->demandFlags, 0, sizeof s->demandFlags);
  const Station six = MakeStation({{0, 3, 1}, {1, 2, 1}, {2, 1, 1}, {3, 1, 1}, {4, 20, 1}, {5, 7, 2}}, {{9, 2}});
  std::memcpy(s->supplyFlags, six.supplyFlags, sizeof s->supplyFlags);
  std::memcpy(s->waiting, six.waiting, sizeof s->waiting);
  std::memcpy(s->demandFlags, six.demandFlags, sizeof s->demandFlags);
  s->revenueAsSource = 25000;  // three symbols
  s->revenueAtDestination = 0;
  const struct {
    i32 mode, width;
    bool title;
  } screens[] = {{SCREEN_STATION_LIST, 385, true}, {SCREEN_STATION_DETAIL, 405, false}};
  for (const auto& screen : screens) {
    gScreenMode = screen.mode;
    gSelectedStationId = kMediumStation;
    std::vector<CargoListOp> ops;
    LayOutStationCargoList(s, CARGO_LAYOUT_DETAIL, screen.width, screen.title, 12, 40, 1000, 146, &ops);
    gDrawnTexts.clear();
    gDrawnImages.clear();
    gRecordImages = true;
    DrawStationCargoList(SL_LIST, 0, "", kMediumStation, 12, 40, 1000, 146, 0);
    gRecordImages = false;
    // Texts draw their glyphs as images too: only the side views' and the symbols' count.
    std::erase_if(gDrawnImages, [](const DrawnImage& d) {
      for (const i32 bank : {4, 5, 6, 10})
        for (i32 e = 0; gSharedBanks[bank] && e < gSharedBanks[bank]->entryCount; ++e)
          if (gSharedBanks[bank]->GetEntry(e) == d.entry) return false;
      return true;
    });
    std::vector<std::string> want, got;
    for (const CargoListOp& op : ops) {
      std::string call = op.kind == CargoListOp::TEXT ? "text " + op.text : "image " + std::to_string(op.bank) + ":" +
                                                                               std::to_string(op.frame);
      want.push_back(call + " at " + std::to_string(op.x) + "," + std::to_string(op.y));
    }
    size_t text = 0, image = 0;
    for (const CargoListOp& op : ops) {
      if (op.kind == CargoListOp::TEXT && text < gDrawnTexts.size()) {
        const DrawnText& t = gDrawnTexts[text++];
        got.push_back("text " + t.text + " at " + std::to_string(t.x) + "," + std::to_string(t.y));
      } else if (op.kind == CargoListOp::IMAGE && image < gDrawnImages.size()) {
        const DrawnImage& d = gDrawnImages[image++];
        const bool same = d.entry && d.entry == gSharedBanks[op.bank]->GetEntry(op.frame);
        got.push_back("image " + (same ? std::to_string(op.bank) + ":" + std::to_string(op.frame) : "?") + " at " +
                      std::to_string(d.x) + "," + std::to_string(d.y));
      }
    }
    EXPECT_EQ(got, want) << screen.mode;
    EXPECT_EQ(gDrawnTexts.size(), text) << screen.mode;
    EXPECT_EQ(gDrawnImages.size(), image) << screen.mode;
    // The case on the calls: four pictured names, one column heading,
    // two lines, and 3 + 2 + 1 + 1 cars and one demand car beside three symbols.
    i32 names = 0, headings = 0, lines = 0, titles = 0;
    for (const DrawnText& t : gDrawnTexts) {
      names += (t.text == "T848" || t.text == "T849" || t.text == "T850" || t.text == "T851") && t.y == 40 + 10 + 102;
      headings += t.text == "T194";
      lines += t.text.find('{') != std::string::npos;
      titles += t.text == std::string(s->name);
    }
    EXPECT_EQ(names, 4) << screen.mode;
    EXPECT_EQ(headings, 1) << screen.mode;
    EXPECT_EQ(lines, 2) << screen.mode;
    EXPECT_EQ(titles, screen.title ? 1 : 0) << screen.mode;
    EXPECT_EQ(gDrawnImages.size(), 7u + 1u + 3u) << screen.mode;
  }
}

TEST_F(CargoListTest, CarsOfDifferentLengthsStackByTheirRightEdges) {
  // The right edge of cargo c's car picture in a side-view bank.
  auto right = [](i32 bank, i32 c) {
    const i32 type = FindCarTypeForCargo(c);
    ImageEntry* entry = gSharedBanks[bank] && type >= 0 ? gSharedBanks[bank]->GetEntry(gCarTypes[type].picture)
                                                         : nullptr;
    return entry ? GetImageRight(entry, 0) : -1;
  };
  // Three cargoes whose big cars differ in length.
  std::vector<i32> picked;
  for (i32 c = 0; c < 44 && picked.size() < 3; ++c)
    if (right(6, c) > 0 && std::none_of(picked.begin(), picked.end(), [&](i32 p) { return right(6, p) == right(6, c); }))
      picked.push_back(c);
  ASSERT_EQ(picked.size(), 3u) << "the big side views are all one length";
  for (const i32 bank : {4, 5}) {  // "side05_0", "side06_5"
    std::vector<i32> widths;
    for (i32 c : picked) widths.push_back(right(bank, c));
    EXPECT_NE(std::count(widths.begin(), widths.end(), widths[0]), 3) << "bank " << bank << " has one length";
  }

  std::vector<Cargo> supplies;
  for (i32 c : picked) supplies.push_back({c, 3, 1});
  const std::vector<CargoListOp> ops = Lay(MakeStation(supplies), CARGO_LAYOUT_DETAIL);
  const CargoSection S = LayOutCargoSection(CARGO_LAYOUT_DETAIL, 405, 3);
  std::vector<CargoListOp> cars;
  for (const CargoListOp& op : ops)
    if (op.kind == CargoListOp::IMAGE && op.bank != 10) cars.push_back(op);
  ASSERT_EQ(cars.size(), 9u);
  for (size_t k = 0; k < picked.size(); ++k) {
    const i32 R = right(6, picked[k]);
    const i32 b = 10 + S.offset + static_cast<i32>(k) * S.columnWidth + (S.columnWidth - R) / 2;
    EXPECT_EQ(cars[3 * k].x, b) << picked[k];
    EXPECT_EQ(cars[3 * k + 1].x, b + 2) << picked[k];
    EXPECT_EQ(cars[3 * k + 2].x, b + R / 2 + 2) << picked[k];
  }
}

TEST_F(CargoListTest, CompactDrawsSuppliesOnlyWithoutColumnHeadingsAndNoSupplyDrawsTheHeading) {
  std::vector<Cargo> eight;
  for (i32 c = 0; c < 8; ++c) eight.push_back({c, 1, 1});
  const Station s = MakeStation(eight, {{10, 3}});
  const std::vector<CargoListOp> compact = Lay(s, CARGO_LAYOUT_COMPACT, 0, 0, 460, 72);
  EXPECT_EQ(Texts(compact, "T191").size(), 1u);
  EXPECT_TRUE(Texts(compact, "T192").empty());
  EXPECT_TRUE(Texts(compact, "T194").empty());
  EXPECT_FALSE(Texts(compact, "T884").empty()) << "compact pictured names: 884 + c";

  const Station none = MakeStation({}, {});
  const std::vector<CargoListOp> ops = Lay(none, CARGO_LAYOUT_DETAIL);
  EXPECT_EQ(Texts(ops, "T191").size(), 1u);
  EXPECT_EQ(Texts(ops, "T192").size(), 1u);
  EXPECT_EQ(Cars(ops, 0, 1024), 0);
  EXPECT_TRUE(Texts(ops, "T848").empty());
}

TEST_F(CargoListTest, DemandsShowDigitsOnlyUnderDetailedDemandAndRecipeSetOneFolds) {
  const Station s = MakeStation({{36, 2, 1}, {41, 3, 1}}, {{36, 2}, {41, 5}});
  gScenarioSettings.recipeSet = 1;
  std::vector<CargoListOp> ops = Lay(s, CARGO_LAYOUT_DETAIL);
  // One supply (36 with 41's amount) and one demand of one car.
  EXPECT_EQ(Cars(ops, 0, 475), 5);
  EXPECT_EQ(Cars(ops, 475, 1024), 1);
  EXPECT_TRUE(Texts(ops, "T3299").empty()) << "41 folded into 36";
  gGameState.DemandPricingOption = 1;
  ops = Lay(s, CARGO_LAYOUT_DETAIL);
  EXPECT_EQ(Cars(ops, 475, 1024), 5) << "the larger digit of 36 and 41";
  gScenarioSettings.recipeSet = 0;
  ops = Lay(s, CARGO_LAYOUT_DETAIL);
  EXPECT_EQ(Cars(ops, 0, 475), 2 + 3);
  EXPECT_EQ(Cars(ops, 475, 1024), 2 + 5);
}

TEST_F(CargoListTest, RevenueSymbolsCountWholesAndSixths) {
  const struct {
    i32 revenue, count, sixths;
  } cases[] = {{1, 1, 0},     {1665, 1, 0}, {1666, 1, 1}, {10000, 1, 0}, {11666, 2, 1},
               {0, 0, 0},     {-500, 0, 0}, {9999, 1, 6}, {2000000000, 176, 0}};
  for (const auto& c : cases) {
    const RevenueSymbols r = CountRevenueSymbols(c.revenue, 176);
    EXPECT_EQ(r.count, c.count) << c.revenue;
    EXPECT_EQ(r.sixths, c.sixths) << c.revenue;
  }
  gScenarioSettings.listMode = 1;
  EXPECT_EQ(CountRevenueSymbols(50000, 176).count, 0);
  gScenarioSettings.listMode = 0;

  // Drawn: rows of eight, each row 4 pixels higher; the part symbol clipped from its top.
  Station s = MakeStation({});
  s.revenueAsSource = 9 * 10000 + 1666;  // ten symbols, the tenth a sixth
  const auto symbols = Symbols(Lay(s, CARGO_LAYOUT_DETAIL));
  ASSERT_EQ(symbols.size(), 10u);
  const i32 row = 2 * 405 + 84, base = 10 + 101;
  EXPECT_EQ(symbols[0].x, row + 5);
  EXPECT_EQ(symbols[0].y, base);
  EXPECT_EQ(symbols[7].x, row + 5 + 35);
  EXPECT_EQ(symbols[8].y, base - 4);
  EXPECT_EQ(symbols[8].clipTop, 0);
  EXPECT_EQ(symbols[9].clipTop, symbols[9].y + 6 - 1);
}

// The station pop-up, held (a help box) and not: with full sections and the
// most symbols in both revenue rows, every symbol lies inside the pop-up's
// picture and clear of the held box's gilt line (12 rows above the picture's
// bottom), and the rows' headings stand under the demands' names.
void (*gAnswerBoxes)(Window*, const char*, i32) = nullptr;
void RememberPopupBox(Window* box, const char* text, i32 style) {
  // The picture is read before the box is answered (and gone).
  for (Control* c = box->lastControl; c; c = c->prev) {
    const Picture* picture = dynamic_cast<const Picture*>(c);
    if (picture && picture->drawCallback == DrawStationInfo)
      gPopupPicture = {c->ScreenLeft(), c->ScreenTop(), c->rec.width, c->rec.height};
  }
  gAnswerBoxes(box, text, style);
}

TEST_F(CargoListTest, ThePopupsRevenueSymbolsStandInsideItsPicture) {
  constexpr i32 kGiltLineAbovePictureBottom = 12;
  Station* s = GetStation(kMediumStation);
  ASSERT_NE(s, nullptr);
  std::vector<Cargo> supplies, demands;
  for (i32 c = 0; c < 13; ++c) supplies.push_back({c, 1 + c, 1});
  for (i32 c = 13; c < 26; ++c) demands.push_back({c, 2});
  const Station full = MakeStation(supplies, demands);
  std::memcpy(s->supplyFlags, full.supplyFlags, sizeof s->supplyFlags);
  std::memcpy(s->waiting, full.waiting, sizeof s->waiting);
  std::memcpy(s->demandFlags, full.demandFlags, sizeof s->demandFlags);
  std::memcpy(s->demandDigits, full.demandDigits, sizeof s->demandDigits);
  s->revenueAsSource = 2000000000;
  s->revenueAtDestination = 2000000000;
  ImageEntry* symbol = gSharedBanks[10] ? gSharedBanks[10]->GetEntry(0) : nullptr;
  ASSERT_NE(symbol, nullptr);
  const i32 symbolWidth = GetImageRight(symbol, 0), symbolHeight = GetImageBottom(symbol, 0);
  for (const i32 held : {1, 0}) {
    SCOPED_TRACE(held ? "held" : "not held");
    gPopupPicture = {};
    gAnswerBoxes = gMessageBoxObserver;
    gMessageBoxObserver = RememberPopupBox;
    AnswerBox("", held ? 0 : MB_BUTTON_SINGLE);
    gDrawnImages.clear();
    gRecordImages = true;
    ShowStationInfo(300, 200, kMediumStation, held, "");
    gRecordImages = false;
    gMessageBoxObserver = gAnswerBoxes;
    const PopupPicture& p = gPopupPicture;
    ASSERT_GT(p.height, 0) << "no picture in the pop-up";
    i32 symbols = 0;
    for (const DrawnImage& d : gDrawnImages) {
      if (d.entry != symbol || !d.popup) continue;
      ++symbols;
      EXPECT_TRUE(d.x >= p.left && d.y >= p.top && d.x + symbolWidth <= p.left + p.width &&
                  d.y + symbolHeight <= p.top + p.height - (held ? kGiltLineAbovePictureBottom : 0))
          << "a symbol at (" << d.x << ", " << d.y << ") leaves the picture (" << p.left << ", " << p.top << ") "
          << p.width << " x " << p.height;
    }
    EXPECT_EQ(symbols, 2 * 96);
    // The rows' headings, in the list the pop-up lays out on its picture.
    std::vector<CargoListOp> ops;
    const ImageBox box = StationInfoListBox(p.left, p.top, p.width, p.height, held != 0);
    LayOutStationCargoList(s, CARGO_LAYOUT_POPUP, 0, true, box.x, box.y, box.width, box.height, &ops);
    const auto isHeading = [](const CargoListOp& op) { return op.text == "T96" || op.text == "T97"; };
    i32 othersBottom = 0, headings = 0;
    for (const CargoListOp& op : ops)
      if (op.kind == CargoListOp::TEXT && !isHeading(op)) othersBottom = std::max(othersBottom, op.y + op.h);
    for (const CargoListOp& op : ops) {
      if (op.kind != CargoListOp::TEXT || !isHeading(op)) continue;
      ++headings;
      EXPECT_GE(op.y, othersBottom) << op.text << " among the demands";
      EXPECT_LE(op.y + op.h, p.top + p.height) << op.text;
    }
    EXPECT_EQ(headings, 2);
  }
}

// ---- The station detail screen ----

TEST(StationPictureWords, NormalisingAndTheTrackBits) {
  auto B = [](std::initializer_list<i32> bits) {
    i32 w = 0;
    for (i32 b : bits) w |= 1 << b;
    return w;
  };
  const struct {
    i32 in;
    bool electrified;
    i32 out;
    const char* what;
  } cases[] = {
      {B({5, 6}), false, B({6, 26}), "RESTL removes RESTS, ROAD_ with a service"},
      {B({3, 4}), false, B({3}), "PHONE removes GRAPH"},
      {B({0, 1, 2}), false, B({2}), "STAT3 removes STAT2 and STAT1"},
      {B({0, 1}), false, B({1}), "STAT2 removes STAT1"},
      {B({21}), false, B({21, 12}), "ROUND adds TURNT"},
      {B({22}), true, B({22, 12, 25}), "ENGIN adds TURNT and, electrified, ELEC3"},
      {B({12, 25}), true, 0, "TURNT and ELEC3 go without a roundhouse or shop"},
      {B({26, 27}), false, 0, "ROAD_ and ROADB follow their bits"},
      {B({16}), false, B({16, 27}), "ROADB with a hotel"},
      {B({15, 16}), false, B({15, 27}), "the big hotel removes the small one"},
      {B({9}), false, B({9, 26}), "ROAD_ with the customs house"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NormaliseStationImprovements(c.in, c.electrified), c.out) << c.what;

  EXPECT_EQ(DeriveStationTrackBits(0, false, false), B({14}));
  EXPECT_EQ(DeriveStationTrackBits(B({13, 23, 24}), false, false), B({14}));
  EXPECT_EQ(DeriveStationTrackBits(0, true, false), B({14, 23}));
  EXPECT_EQ(DeriveStationTrackBits(0, false, true), B({14, 13}));
  EXPECT_EQ(DeriveStationTrackBits(0, true, true), B({14, 13, 23, 24}));
}

TEST(StationPictureWords, LayerBanksByStyleAndTheLayerOrder) {
  const char* letters = "VCMTBK";
  for (i32 style = 0; style < 6; ++style) {
    const std::string l(1, letters[style]);
    EXPECT_EQ(StationLayerBankName(0, style), "SD" + l + "STAT1.imb");
    EXPECT_EQ(StationLayerBankName(2, style), "SD" + l + "STAT3.imb");
    const std::string rest = style == 2 || style == 5 ? "M" : "V";
    EXPECT_EQ(StationLayerBankName(5, style), "SD" + rest + "RESTS.imb");
    EXPECT_EQ(StationLayerBankName(6, style), "SD" + rest + "RESTB.imb");
    EXPECT_EQ(StationLayerBankName(3, style), "SDVPHONE.imb");
    EXPECT_EQ(StationLayerBankName(26, style), "SDVROAD_.imb");
    EXPECT_EQ(StationLayerBankName(28, style), "SDVtrees.imb");
    EXPECT_EQ(StationLayerBankName(29, style), "SDV.imb");
  }
  const std::vector<i32> order(kStationLayerOrder, kStationLayerOrder + SD_LAYER_COUNT);
  EXPECT_EQ(order, (std::vector<i32>{29, 26, 27, 22, 21, 20, 19, 18, 17, 16, 15, 25, 12, 0, 1, 28, 2, 11, 23, 14,
                                     13, 24, 10, 9, 8, 7, 5, 6, 4, 3}));
}

class StationDetailTest : public improvements_test::ImprovementsDialogTest {
 protected:
  void SetUp() override {
    ImprovementsDialogTest::SetUp();
    gDissolves = 0;
    gWatchedLayer = -1;
    gLayerBefore.clear();
    gPendingStationImprovement = 0;
    Show(kMediumStation);
  }
  void TearDown() override {
    if (gPreferences) gPreferences->improvementOption = 0;
    ImprovementsDialogTest::TearDown();
  }
  // The screen on the station, filled anew.
  static void Show(i32 station) {
    ChangeScreenMode(SCREEN_MAIN, 0);
    gSelectedStationId = station;
    ChangeScreenMode(SCREEN_STATION_DETAIL, 1);
  }
  static Window* Detail() { return GetScreenWindow(SCREEN_STATION_DETAIL); }
  static bool HasLayer(i32 bit) { return Detail() && Detail()->FindControl(SD_FIRST_LAYER + bit); }
  static int Send(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandleStationDetailScreen(&msg);
  }
  const std::vector<u8>* LastCommand(i32 type) {
    for (auto it = Commands().rbegin(); it != Commands().rend(); ++it)
      if (it->size() >= 12 && LoadLeI32(it->data()) == type) return &*it;
    return nullptr;
  }
};

TEST_F(StationDetailTest, FillWritesTheTrackBitsAndShowsOneLayerPerBitWithItsNameAsStatus) {
  ASSERT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  const Station* s = GetStation(kMediumStation);
  EXPECT_TRUE(s->improvements & (1 << 14)) << "TRAK1 always";
  EXPECT_TRUE(s->improvements & (1 << 1)) << "a medium station";
  for (i32 n = 0; n < SD_LAYER_COUNT; ++n) EXPECT_EQ(HasLayer(n), (s->improvements >> n & 1) != 0) << n;
  EXPECT_NE(Detail()->FindControl(SD_BACKGROUND), nullptr);
  auto* name = static_cast<EditField*>(Detail()->FindControl(SD_NAME));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::string(name->text), std::string(s->name));

  // A name with "%" stays as it is.
  strcpy(GetStation(kMediumStation)->name, "50% Junction");
  FillStationDetailWindow();
  EXPECT_EQ(std::string(name->text), "50% Junction");

  // The picture tools change the picture alone.
  const i32 word = s->improvements;
  AddStationImprovementBit(6);
  EXPECT_TRUE(HasLayer(6));
  EXPECT_EQ(static_cast<i32>(GetStation(kMediumStation)->improvements), word);
  RemoveStationImprovementBit(6);
  EXPECT_FALSE(HasLayer(6));
  AddStationImprovementBit(28);  // beyond the tools' bits
  EXPECT_FALSE(HasLayer(28));
}

TEST_F(StationDetailTest, RenamePostsThirtyCharactersAndATerminatingZero) {
  auto* name = static_cast<EditField*>(Detail()->FindControl(SD_NAME));
  ASSERT_NE(name, nullptr);
  const std::string typed(35, 'R');
  Detail()->Send(MSG_SET_CAPTION, SD_NAME, reinterpret_cast<intptr_t>(typed.c_str()), 0);
  ClearJournals();
  EXPECT_EQ(Send(MSG_COMMAND, SD_NAME), 1);
  const std::vector<u8>* command = LastCommand(CMD_RENAME_STATION);
  ASSERT_NE(command, nullptr);
  ASSERT_EQ(command->size(), 45u);
  EXPECT_EQ(LoadLeI32(command->data() + 4), 45);
  EXPECT_EQ((*command)[12] | (*command)[13] << 8, kMediumStation);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(command->data() + 14)), std::string(30, 'R'));
  EXPECT_EQ((*command)[44], 0);
  EXPECT_EQ(std::string(GetStation(kMediumStation)->name), std::string(30, 'R'));
}

TEST_F(StationDetailTest, BuyingIsRefusedByRuleAndOtherwisePostsTheChosenBits) {
  gGameState.RuleFlags[RULE_STATION_IMPROVEMENTS] = 0;
  AnswerBox("T23", 104);
  Send(MSG_CLICK, SD_BUY);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "T23");
  EXPECT_EQ(LastCommand(CMD_BUY_STATION_IMPROVEMENTS), nullptr);
  EXPECT_FALSE(DialogOpen());

  gGameState.RuleFlags[RULE_STATION_IMPROVEMENTS] = 1;
  Show(kSmallStation);
  gWatchedLayer = 1;
  ClearJournals();
  Then([this] { ClickControl(IMPROVE_OK); });  // no ticks: the first row, the medium station
  Send(MSG_CLICK, SD_BUY);
  EXPECT_TRUE(screentest::ScriptDone());
  const std::vector<u8>* command = LastCommand(CMD_BUY_STATION_IMPROVEMENTS);
  ASSERT_NE(command, nullptr);
  ASSERT_EQ(command->size(), 18u);
  EXPECT_EQ((*command)[12] | (*command)[13] << 8, kSmallStation);
  EXPECT_EQ(LoadLeI32(command->data() + 14), 1 << 1);
  // The screen showed the purchase: one dissolve from the small station's picture.
  EXPECT_EQ(gDissolves, 1);
  EXPECT_TRUE(HasLayer(1));
  EXPECT_FALSE(HasLayer(0));
  EXPECT_EQ(gScreenUpdateLock, 0);
}

TEST_F(StationDetailTest, TheLocalCompanysNewStationSwitchesHereAndDissolvesOnceFromAPictureWithoutItsSize) {
  // Another company's station leaves the screen alone.
  ChangeScreenMode(SCREEN_MAIN, 0);
  const i32 before = gSelectedStationId;
  screentest::PostCommand(CMD_BUILD, {{"company", kRival}, {"x", 16}, {"y", 30}, {"type", 0}, {"style", -1}});
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  EXPECT_EQ(gSelectedStationId, before);

  gWatchedLayer = 0;  // a small station's size
  screentest::PostCommand(CMD_BUILD, {{"company", kCompany}, {"x", 44}, {"y", 10}, {"type", 0}, {"style", -1}});
  ASSERT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  const Station* s = GetStation(gSelectedStationId);
  ASSERT_NE(s, nullptr);
  EXPECT_GT(static_cast<i32>(s->id), kSmallStation) << "a new station";
  EXPECT_EQ(s->owner, kCompany);
  ASSERT_EQ(s->sizeClass, 0);
  EXPECT_FALSE(HasLayer(0)) << "the first picture lacks the size";
  EXPECT_TRUE(s->improvements & 1) << "the record keeps it";
  EXPECT_EQ(gDissolves, 0);
  Send(MSG_NONE, 0);
  EXPECT_EQ(gDissolves, 1);
  ASSERT_EQ(gLayerBefore.size(), 1u);
  EXPECT_FALSE(gLayerBefore[0]);
  EXPECT_TRUE(HasLayer(0));
  Send(MSG_NONE, 0);
  EXPECT_EQ(gDissolves, 1) << "once";

  // With the preference set: the screen and the layer, no dissolve.
  gPreferences->improvementOption = 1;
  ChangeScreenMode(SCREEN_MAIN, 0);
  screentest::PostCommand(CMD_BUILD, {{"company", kCompany}, {"x", 26}, {"y", 22}, {"type", 0}, {"style", -1}});
  ASSERT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  EXPECT_GT(gSelectedStationId, s->id);
  Send(MSG_NONE, 0);
  EXPECT_EQ(gDissolves, 1);
  EXPECT_TRUE(HasLayer(0));
}

// Two copies of the game as two machines of a session: this process shows
// the station screen through a purchase (with a size) and a new station of
// its company; a forked copy, another company's machine, shows the main
// screen. The screen writes picture bits into the station records; the
// game must not notice. Each copy traces at every day end the synch
// snapshot, the generator's seed and every station's revenues and waiting
// cargo, over a game year.
std::vector<u8> gDayTrace;
i32 gDayEnds = 0;
void TraceDay() {
  ++gDayEnds;
  SynchSnapshot snapshot;
  ComputeSynchSnapshot(&snapshot);
  const u8* bytes = reinterpret_cast<const u8*>(&snapshot);
  gDayTrace.insert(gDayTrace.end(), bytes, bytes + sizeof snapshot);
  AppendLe32(&gDayTrace, GetRandomSeed());
  for (i32 n = 0; const Station* s = GetStationByIndex(n); ++n) {
    AppendLe32(&gDayTrace, static_cast<u32>(s->id));
    AppendLe32(&gDayTrace, static_cast<u32>(s->revenueAsSource));
    AppendLe32(&gDayTrace, static_cast<u32>(s->revenueAtDestination));
    for (i16 w : s->waiting) AppendLe32(&gDayTrace, static_cast<u32>(w));
  }
}

TEST_F(StationDetailTest, TwoCopiesOneShowingThePurchaseAndTheBuildKeepEqualSynchSumsForAYear) {
  constexpr i32 kDay = 1440, kYear = 336 * kDay, kStep = 360;
  gDayTrace.clear();
  gDayEnds = 0;
  gDayEndObserver = TraceDay;
  // The same commands at the same minutes on both copies; the showing one
  // sends the screen its idle messages, fills it anew every day and steps
  // through its company's stations now and then.
  auto play = [](bool shows) {
    screentest::PostCommand(CMD_BUY_STATION_IMPROVEMENTS,
                            {{"station", kMediumStation}, {"bits", (1 << 2) | (1 << 5)}});
    for (i32 minute = 0; minute < kYear; minute += kStep) {
      if (minute == 60 * kDay)
        screentest::PostCommand(CMD_BUILD, {{"company", kCompany}, {"x", 44}, {"y", 10}, {"type", 0}, {"style", -1}});
      AdvanceGameClock(kStep);
      if (!shows || gScreenMode != SCREEN_STATION_DETAIL) continue;
      Send(MSG_NONE, 0);
      if (minute % kDay == 0) FillStationDetailWindow();
      if (minute % (20 * kDay) == 0 && minute > 60 * kDay) Send(MSG_CLICK, SD_NEXT);
    }
  };
  Pipe link;
  const pid_t child = ForkPeer(
      [&](const Pipe& parent) {
        gLocalCompanyId = kRival;
        ChangeScreenMode(SCREEN_MAIN, 0);
        play(false);
        parent.Send(1, gDayTrace.data(), static_cast<i32>(gDayTrace.size()));
      },
      &link);
  ASSERT_GE(child, 0);
  play(true);
  gDayEndObserver = nullptr;
  std::vector<u8> other;
  ASSERT_TRUE(FinishPeer(&link, child, &other));

  // The screen showed both: the purchase and the new station, each dissolved once.
  EXPECT_EQ(gDissolves, 2);
  EXPECT_EQ(GetStation(kMediumStation)->sizeClass, 2);
  EXPECT_NE(GetStation(kSmallStation + 2), nullptr) << "the new station";
  EXPECT_GE(gDayEnds, 335);
  EXPECT_EQ(other.size(), gDayTrace.size());
  size_t at = 0;
  while (at < gDayTrace.size() && at < other.size() && gDayTrace[at] == other[at]) ++at;
  EXPECT_EQ(at, gDayTrace.size()) << "the copies part at byte " << at;
  // The year moved money: the sums compared are not all zero.
  i32 revenue = 0;
  for (i32 n = 0; const Station* s = GetStationByIndex(n); ++n) revenue += s->revenueAsSource;
  EXPECT_GT(revenue, 0);
}

TEST_F(StationDetailTest, SteppingWrapsAndACompanyWithOneStationStaysPut) {
  Send(MSG_CLICK, SD_NEXT);
  EXPECT_EQ(gSelectedStationId, kOtherMedium);
  Show(kMediumStation);
  Send(MSG_CLICK, SD_PREVIOUS);
  EXPECT_EQ(gSelectedStationId, kSmallStation) << "the first station's previous is the last";
  Send(MSG_CLICK, SD_NEXT);
  EXPECT_EQ(gSelectedStationId, kMediumStation) << "the last station's next is the first";

  // A stale id starts at the pool's ends.
  gSelectedStationId = 999;
  Send(MSG_CLICK, SD_NEXT);
  EXPECT_EQ(gSelectedStationId, kMediumStation);
  gSelectedStationId = 999;
  Send(MSG_CLICK, SD_PREVIOUS);
  EXPECT_EQ(gSelectedStationId, kSmallStation);

  // Rival_Rail's machine: its one station among Tester_Lines' and the
  // scenario's, and a removed one of its own.
  gLocalCompanyId = kRival;
  GetStation(kSmallStation)->owner = kRival;
  GetStation(kSmallStation)->removed = 1;
  Show(kRivalStation);
  Send(MSG_CLICK, SD_NEXT);
  EXPECT_EQ(gSelectedStationId, kRivalStation);
  Send(MSG_CLICK, SD_PREVIOUS);
  EXPECT_EQ(gSelectedStationId, kRivalStation);
}

TEST_F(StationDetailTest, AStationRemovedWhileShownIsNone) {
  GetStation(kMediumStation)->removed = 1;
  FillStationDetailWindow();
  for (i32 n = 0; n < SD_LAYER_COUNT; ++n) EXPECT_FALSE(HasLayer(n)) << n;
  EXPECT_EQ(ApplyStationImprovement(kMediumStation, 1 << 5), 0);
  gScreenMode = SCREEN_STATION_DETAIL;
  RefreshStationDetail(1);  // the cargo list draws nothing, and nothing breaks
  Send(MSG_CLICK, SD_BUY);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(StationDetailTest, ButtonsOpenTheirScreens) {
  Send(MSG_CLICK, SD_LIST);
  EXPECT_EQ(gScreenMode, SCREEN_STATION_LIST);
  Show(kMediumStation);
  EXPECT_EQ(Send(MSG_CLICK, SD_MAIN), 0);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  Show(kMediumStation);
  gSelectedCompanyId = 999;
  Send(MSG_COMMAND, SD_COMPANY);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_DETAIL);
  EXPECT_GT(gSelectedCompanyId, 0);
}

// ---- The station list ----

class StationListTest : public StationDetailTest {
 protected:
  void SetUp() override {
    StationDetailTest::SetUp();
    ChangeScreenMode(SCREEN_STATION_LIST, 1);
  }
  static ListBox* List() {
    Window* w = GetScreenWindow(SCREEN_STATION_LIST);
    return w ? static_cast<ListBox*>(w->FindControl(SL_LIST)) : nullptr;
  }
  static std::vector<i32> Values() {
    ListBox* list = List();
    return list ? std::vector<i32>(list->itemValues, list->itemValues + list->itemCount) : std::vector<i32>{};
  }
  static i32 Frame(i32 id) {
    Window* w = GetScreenWindow(SCREEN_STATION_LIST);
    auto* p = w ? static_cast<Picture*>(w->FindControl(id)) : nullptr;
    return p ? p->frame : -1;
  }
  int SendList(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandleStationListScreen(&msg);
  }
};

TEST_F(StationListTest, ListsTheCompanysStationsInPoolOrderWithoutRemovedOnes) {
  EXPECT_EQ(Values(), (std::vector<i32>{kMediumStation, kOtherMedium, kSmallStation}));
  GetStation(kOtherMedium)->removed = 1;
  FillStationListWindow();
  EXPECT_EQ(Values(), (std::vector<i32>{kMediumStation, kSmallStation}));
  // A double click (MSG_COMMAND) on a row opens its station.
  gSelectedStationId = kSmallStation;
  SendList(MSG_COMMAND, SL_LIST);
  EXPECT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  EXPECT_EQ(gSelectedStationId, kSmallStation);
}

TEST_F(StationListTest, WithoutStationsTheListAndTheDetailButtonTell348) {
  for (i32 id : {kMediumStation, kOtherMedium, kSmallStation}) GetStation(id)->owner = 2;
  FillStationListWindow();
  EXPECT_TRUE(Values().empty());
  AnswerBox("T348", 104);
  SendList(MSG_COMMAND, SL_LIST);
  AnswerBox("T348", 104);
  SendList(MSG_CLICK, SL_DETAIL);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "T348");
  EXPECT_EQ(Boxes()[1].text, "T348");
  EXPECT_EQ(gScreenMode, SCREEN_STATION_LIST);
}

TEST_F(StationListTest, EachRowOfScrollingTurnsTheBackgroundsByOneFrame) {
  for (i32 top = 0; top < 5; ++top) {
    OnStationRowsScrolled(top, 0);
    for (i32 i = 0; i < SL_CARD_ROWS; ++i) EXPECT_EQ(Frame(SL_FIRST_CARD + i), (top + i) % 4 + 2) << top << " " << i;
  }
  OnStationListSelect(0, -3);
  EXPECT_EQ(gSelectedStationId, 0);
}

}  // namespace
