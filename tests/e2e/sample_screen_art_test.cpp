// The sample data set's pictures of the game screens: the banks the screens
// draw from, the train screen's stop rows, overview markers and trains, the
// compass, the money panels, the portraits, the books and backdrops, the
// company logos, the station's improvements (the station on its track), the
// engines of the lists, the newspaper's nameplates and the map tools'
// buttons, each a drawing of what it stands for. The lobby's seat rows are
// judged where the lobby draws them (tests/net/setup_lists); the campaign
// screen's pictures in sample_campaign_art_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "screens/station_detail.h"
#include "sim/company.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "support/colour_measure.h"
#include "support/sample_pack.h"
#include "support/screen_format_guard.h"
#include "support/test_fonts.h"
#include "world/world_pools.h"

namespace {

class ScreenArtTest : public SamplePackTest {};

// A bank's first picture alone at the canvas's corner, kUnpainted round it;
// false when the bank does not load.
bool DrawBankAlone(TestCanvas* canvas, const std::string& name) {
  ImageBank* bank = AcquireImageBank(name.c_str());
  if (!bank) return false;
  canvas->Clear(kUnpainted);
  DrawImage(bank->GetEntry(0), &canvas->s, 0, 0, 1, 0, 0, canvas->s.width - 1, canvas->s.height - 1, 16, 0,
            LAYER_BASE | LAYER_TOP, 0xFFFF);
  ReleaseResource(bank);
  return true;
}

// The banks the screen manager acquires for the screens, with the entries the
// screens draw from, and the screens' own backgrounds and pieces: every entry
// drawn in the controls' palette set. Side views grow with their bank, so
// that a larger consist is laid out wider.
TEST_F(ScreenArtTest, TheScreenBanksHoldTheEntriesTheScreensDrawFrom) {
  const std::vector<std::pair<std::string, int>> banks = {
      {"mainmisc.imb", 2},  {"brbase.imb", 1},    {"speed.imb", 50},     {"port_14.imb", 41},   {"port_56.imb", 41},
      {"portmang.imb", 40}, {"clogo_56.imb", 42}, {"clogom14.imb", 42},  {"cdmisc.imb", 8},     {"playrdtl.imb", 6},
      {"setupb.imb", 29},   {"setupsl.imb", 29},  {"campaign.imb", 48}, {"campaig2.imb", 48},  {"campmisc.imb", 6},   {"campglas.imb", 3},   {"campbrok.imb", 15},
      {"screenbg.imb", 13}, {"scrnmisc.imb", 18}, {"side05_0.imb", 139}, {"side06_5.imb", 139}, {"side08_2.imb", 139},
      {"side10_7.imb", 139}, {"side11_8.imb", 139}, {"side15_1.imb", 139}, {"listcard.imb", 6},
      {"bigp01.imb", 1},    {"bigp40.imb", 1},    {"edextra.imb", 1}};
  std::vector<i32> previousWidths;
  WalkBanks(banks, [&](const std::string& name, ImageBank* bank) {
    std::vector<i32> widths;
    for (int e = 0; e < bank->entryCount; ++e) {
      EXPECT_EQ(bank->GetEntry(e)->paletteNumber, 0) << "entry " << e;
      ImageBox box;
      GetImageBounds(&box, bank->GetEntry(e), 0);
      EXPECT_GT(box.width, 0) << "entry " << e;
      widths.push_back(box.width);
    }
    if (name.rfind("side", 0) != 0) return;
    if (!previousWidths.empty()) {
      for (int e = 0; e < 139; ++e) EXPECT_GT(widths[e], previousWidths[e]) << "entry " << e;
    }
    previousWidths = widths;
  });
}

// The stop list's small pictures are drawn as what they stand for: each a
// drawing of several colours (not a patch of one), and the states of one
// marker (the next-stop lamps, the three wait rules, the four load rules)
// each told from the others.
TEST_F(ScreenArtTest, TheStopRowPicturesAreDrawingsOfTheirStates) {
  const std::vector<std::vector<int>> groups = {{2, 3}, {5}, {6, 7, 8}, {25, 26, 27, 28}};
  WalkBanks({{"tdmisc.imb", 29}}, [&](const std::string&, ImageBank* bank) {
    for (const std::vector<int>& group : groups) {
      std::vector<std::vector<u16>> drawn;
      for (int e : group) {
        drawn.push_back(DrawnPixels(bank->GetEntry(e)));
        const std::set<u16> colours(drawn.back().begin(), drawn.back().end());
        EXPECT_GE(colours.size(), 4u) << "entry " << e;
        for (size_t k = 0; k + 1 < drawn.size(); ++k) EXPECT_NE(drawn[k], drawn.back()) << "entries " << group[k] << ", " << e;
      }
    }
  });
}

// The train detail overview's station markers are small drawings (roofs,
// milestones, a lamp) of several colours, 9 x 9 as entry 1 gives the marker
// size, and every state is told from every other: own, rival and special
// delivery stations, pointed at or not, each stop number and each waypoint.
TEST_F(ScreenArtTest, TheOverviewStationMarkersAreDrawingsOfTheirStates) {
  WalkBanks({{"statnsym.imb", 78}}, [&](const std::string&, ImageBank* bank) {
    std::map<std::vector<u16>, int> seen;
    for (int e = 1; e < 78; ++e) {
      if (e == 66) continue;  // unused
      ImageBox box;
      const std::vector<u16> drawn = DrawnSurface(bank->GetEntry(e), &box);
      EXPECT_EQ(box.width, 9) << "entry " << e;
      EXPECT_EQ(box.height, 9) << "entry " << e;
      std::set<u16> colours(drawn.begin(), drawn.end());
      colours.erase(kUnpainted);
      EXPECT_GE(colours.size(), 3u) << "entry " << e;
      const auto [at, fresh] = seen.emplace(drawn, e);
      EXPECT_TRUE(fresh) << "entries " << at->second << " and " << e << " look alike";
    }
  });
}

// The compass ("mwcompas.imb", five frames a rotation: the rose, the point
// the view faces, then the points three, two and one quarter turns on)
// shows a rose of its own in each rotation, and the points as eight
// pictures: each letter as a key up, and pressed in for the point faced;
// the same point looks the same in every rotation, and no two alike.
TEST_F(ScreenArtTest, TheCompassTurnsItsRoseAndTellsItsPointsApart) {
  WalkBanks({{"mwcompas.imb", 20}}, [&](const std::string&, ImageBank* bank) {
    constexpr int kTurns[4] = {0, 3, 2, 1};
    std::set<std::vector<u16>> roses;
    std::map<std::vector<u16>, int> points;  // the picture, and its letter (0..3 from N) + 4 when faced
    for (int r = 0; r < 4; ++r) {
      EXPECT_TRUE(roses.insert(DrawnPixels(bank->GetEntry(r * 5))).second) << "rotation " << r;
      for (int i = 1; i < 5; ++i) {
        const int point = (r + kTurns[i - 1]) % 4 + (i == 1 ? 4 : 0);
        const std::vector<u16> drawn = DrawnPixels(bank->GetEntry(r * 5 + i));
        EXPECT_GE(std::set<u16>(drawn.begin(), drawn.end()).size(), 8u) << "frame " << r * 5 + i;
        const auto [at, fresh] = points.emplace(drawn, point);
        EXPECT_EQ(at->second, point) << "frame " << r * 5 + i << " looks like another point";
      }
    }
    EXPECT_EQ(points.size(), 8u);
  });
}

// The money panel of the station and train screens and the picture beside
// it are drawings of what they hold: the panel (0) a tray with bank notes,
// money (11, 12) coins, the sandbox tools (16, 17) a hammer; each shaded (many
// colours) and unlike the empty tray and the other two.
TEST_F(ScreenArtTest, TheMoneyPanelsHoldNotesCoinsOrAHammer) {
  WalkBanks({{"scrnmisc.imb", 18}}, [&](const std::string&, ImageBank* bank) {
    const std::vector<u16> empty = DrawnPixels(bank->GetEntry(1));
    std::set<std::vector<u16>> looks;
    for (const int e : {0, 11, 16}) {
      const std::vector<u16> drawn = DrawnPixels(bank->GetEntry(e));
      const std::set<u16> colours(drawn.begin(), drawn.end());
      EXPECT_GE(colours.size(), 12u) << "entry " << e;
      EXPECT_NE(drawn, empty) << "entry " << e;
      EXPECT_TRUE(looks.insert(drawn).second) << "entry " << e;
    }
  });
}

// The portraits are faces of their own at every size the screens draw
// them: each shaded (many colours, not a few flat patches), no two of a
// bank alike, and the empty chair (entry 0 of port_14 and port_56) unlike
// every face.
TEST_F(ScreenArtTest, EveryPortraitIsAShadedFaceOfItsOwn) {
  std::vector<std::pair<std::string, int>> banks = {{"port_14.imb", 41}, {"port_56.imb", 41}, {"portmang.imb", 40}};
  for (int n = 1; n <= 40; ++n) banks.emplace_back((n < 10 ? "bigp0" : "bigp") + std::to_string(n) + ".imb", 1);
  std::set<std::vector<u16>> bigFaces;
  WalkBanks(banks, [&](const std::string& name, ImageBank* bank) {
    const bool big = name.rfind("bigp", 0) == 0;
    std::set<std::vector<u16>> faces;
    for (int e = 0; e < (big ? 1 : bank->entryCount); ++e) {
      const std::vector<u16> drawn = DrawnPixels(bank->GetEntry(e));
      const bool chair = e == 0 && (name == "port_14.imb" || name == "port_56.imb");
      const size_t colours = std::set<u16>(drawn.begin(), drawn.end()).size();
      EXPECT_TRUE(chair || colours >= (name == "port_14.imb" ? 10u : 24u)) << "entry " << e << ": " << colours << " colours";
      EXPECT_TRUE((big ? bigFaces : faces).insert(drawn).second) << "entry " << e << " looks like another";
    }
  });
}

// The books' covers, the ledger, the setup screen's landscape and the
// main window's plates, slider, padlock and compass and the high scores'
// background are painted surfaces (leather, cloth, paper, wood, brass, a
// landscape), not flat fills: in the controls' coarse palette a dark
// grained leather still falls mostly on one colour, but a fill covers
// nearly all of its picture.
TEST_F(ScreenArtTest, TheBooksAndBackdropsArePaintedNotFilled) {
  const std::map<std::string, std::vector<int>> pictures = {
      {"cdmisc.imb", {0, 3, 4, 5, 6, 7}}, {"yearend.imb", {0, 1, 5, 6, 8}}, {"playrdtl.imb", {3, 4, 5}},
      {"stockdtl.imb", {3, 4, 5, 6, 8, 9}}, {"edextra.imb", {0}},          {"credits.imb", {0}},
      {"setupb.imb", {8}},                {"buildbuy.imb", {6}},
      {"mainmisc.imb", {0, 1, 2, 3, 4}},  {"mwspeed.imb", {0}},          {"mwlock.imb", {1, 2}},
      {"mwcompas.imb", {0, 1, 2, 5, 6, 7}}, {"bplistlb.imb", {4}}};
  std::vector<std::pair<std::string, int>> banks;
  for (const auto& [name, entries] : pictures) banks.emplace_back(name, entries.back() + 1);
  WalkBanks(banks, [&](const std::string& name, ImageBank* bank) {
    for (const int e : pictures.at(name)) {
      const std::vector<u16> drawn = DrawnPixels(bank->GetEntry(e));
      ASSERT_FALSE(drawn.empty()) << "entry " << e;
      std::map<u16, size_t> counts;
      for (const u16 p : drawn) ++counts[p];
      size_t most = 0;
      for (const auto& [colour, count] : counts) most = std::max(most, count);
      EXPECT_LT(most * 10, drawn.size() * 7) << "entry " << e << ": one colour covers " << most << " of " << drawn.size();
      EXPECT_GE(counts.size(), 8u) << "entry " << e;
    }
  });
}

// The gilt frame of the shown player's portrait on the stock market lies
// under the portrait round a mount: it has no hole, so that a player
// without a portrait shows an empty frame, not the page through it.
TEST_F(ScreenArtTest, TheShownPortraitsFrameHasAMount) {
  WalkBanks({{"stockdtl.imb", 9}}, [&](const std::string&, ImageBank* bank) {
    ImageBox box;
    const std::vector<u16> painted = DrawnSurface(bank->GetEntry(8), &box);
    EXPECT_EQ(box.width * box.height, 32 * 40);
    EXPECT_EQ(std::count(painted.begin(), painted.end(), kUnpainted), 0);
  });
}

// Every company logo, at every size the screens draw it, is a picture of
// its own: a badge of several colours (shaded, with its mark), and no two
// companies' alike.
TEST_F(ScreenArtTest, EveryCompanyLogoIsAShadedBadgeOfItsOwn) {
  std::vector<std::pair<std::string, int>> banks = {{"clogo_56.imb", COMPANY_LOGO_COUNT},
                                                    {"clogom14.imb", COMPANY_LOGO_COUNT},
                                                    {"clogo_14.imb", COMPANY_LOGO_COUNT}};
  for (int logo = 0; logo < COMPANY_LOGO_COUNT; ++logo)
    banks.emplace_back(std::string("brlogo") + (logo < 10 ? "0" : "") + std::to_string(logo) + ".imb", 1);
  std::vector<std::vector<u16>> panelLogos;
  WalkBanks(banks, [&](const std::string& name, ImageBank* bank) {
    std::vector<std::vector<u16>> drawn;
    for (int e = 0; e < (name.rfind("brlogo", 0) == 0 ? 1 : COMPANY_LOGO_COUNT); ++e) {
      drawn.push_back(DrawnPixels(bank->GetEntry(e)));
      EXPECT_GE(std::set<u16>(drawn.back().begin(), drawn.back().end()).size(), 4u) << "entry " << e;
    }
    if (name.rfind("brlogo", 0) == 0) panelLogos.push_back(drawn[0]);
    else EXPECT_EQ(std::set<std::vector<u16>>(drawn.begin(), drawn.end()).size(), drawn.size());
  });
  EXPECT_EQ(std::set<std::vector<u16>>(panelLogos.begin(), panelLogos.end()).size(), panelLogos.size());
}

// The local company's logo loads through the game's own path for every logo
// a company can choose; a logo not chosen yet (255) loads none, where asking
// the pack for "brlogo255.imb" would end the program.
TEST_F(ScreenArtTest, EveryCompanyLogoLoadsAndAnUnchosenOneLoadsNone) {
  CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  const i32 id = gCompanyPool->Add(nullptr);
  GetCompany(id)->id = id;
  gLocalCompanyId = id;
  for (int logo = 0; logo < COMPANY_LOGO_COUNT; ++logo) {
    SCOPED_TRACE("logo " + std::to_string(logo));
    GetCompany(id)->logo = static_cast<u8>(logo);
    LoadLocalCompanyLogo();
    ASSERT_NE(gLocalCompanyLogo, nullptr);
    EXPECT_GE(gLocalCompanyLogo->entryCount, 1);
  }
  GetCompany(id)->logo = 255;
  LoadLocalCompanyLogo();
  EXPECT_EQ(gLocalCompanyLogo, nullptr);
  gLocalCompanyId = 0;
  DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
}

// A station with every improvement (the largest of each pair that
// exclude each other), its layers drawn in the screen's order: each
// building a player buys stays in sight, not hidden by what the screen
// draws after it (the pictures the screen adds by itself, the tracks,
// wires, roads and the turntable, may pass behind them); every layer
// stands on the station's landscape, where each kind's background picture
// ("sdmbkg1.imb" .. "sdmbkg13.imb") paints, never over the screen's frame and
// title band round it.
TEST_F(ScreenArtTest, EveryStationImprovementStaysInSightOverTheOthers) {
  constexpr int kWidth = SD_PICTURE_RIGHT + 1, kHeight = SD_PICTURE_BOTTOM + 1;
  const std::set<int> excluded = {0, 1, 4, 5, 16};  // removed by 2, 3, 6 and 15
  std::vector<int> owner(kWidth * kHeight, -1), painted(SD_LAYER_COUNT, 0), overFrame(SD_LAYER_COUNT, 0);
  std::vector<std::string> names(SD_LAYER_COUNT);
  for (int bit = 0; bit < SD_LAYER_COUNT; ++bit) names[bit] = StationLayerBankName(bit, 0);
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  TestCanvas canvas(kWidth, kHeight);
  const auto drawAlone = [&](const std::string& name) { return DrawBankAlone(&canvas, name); };
  // Where every kind's landscape paints.
  std::vector<u8> land(static_cast<size_t>(kWidth * kHeight), 1);
  for (int kind = 1; kind <= 13; ++kind) {
    const std::string name = "sdmbkg" + std::to_string(kind) + ".imb";
    ASSERT_TRUE(PackItemExists(name.c_str())) << name;
    ASSERT_TRUE(drawAlone(name)) << name;
    const u16* p = static_cast<const u16*>(canvas.s.pixels);
    for (int i = 0; i < kWidth * kHeight; ++i) land[static_cast<size_t>(i)] &= p[i] != kUnpainted;
  }
  const long landPixels = std::count(land.begin(), land.end(), 1);
  ASSERT_GT(landPixels, kWidth * kHeight / 2) << "the landscapes leave little of the picture";
  ASSERT_LT(landPixels, kWidth * kHeight) << "the landscapes leave no frame round them";
  for (int n = 0; n < SD_LAYER_COUNT; ++n) {
    const int bit = kStationLayerOrder[n];
    if (excluded.count(bit)) continue;
    SCOPED_TRACE(names[bit]);
    ASSERT_TRUE(PackItemExists(names[bit].c_str()));
    ASSERT_TRUE(drawAlone(names[bit]));
    const u16* p = static_cast<const u16*>(canvas.s.pixels);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (p[y * kWidth + x] == kUnpainted) continue;
        overFrame[bit] += !land[static_cast<size_t>(y * kWidth + x)];
        owner[y * kWidth + x] = bit;
        ++painted[bit];
      }
  }
  for (int bit = 0; bit < SD_LAYER_COUNT; ++bit)
    EXPECT_EQ(overFrame[bit], 0) << names[bit] << " stands off the landscape";
  for (int bit = 0; bit < SD_LAYER_COUNT; ++bit) {
    if (excluded.count(bit) || (bit > 11 && bit < 15) || bit > 22) continue;
    const long seen = std::count(owner.begin(), owner.end(), bit);
    EXPECT_GT(painted[bit], 0) << names[bit];
    EXPECT_GE(seen * 3, painted[bit]) << names[bit] << ": " << seen << " of " << painted[bit] << " pixels in sight";
  }
}

// The station of every size and style stands on its track: under each
// column of the station's picture (its shadow, dithered on the ground, left
// out) the track the screen always lays (TRAK1) begins a few pixels below
// the station's lowest pixel, all along the station, so that its platform
// runs beside the track rather than askew above it, and never overlaps it.
TEST_F(ScreenArtTest, TheStationStandsOnItsTrack) {
  constexpr int kWidth = SD_PICTURE_RIGHT + 1, kHeight = SD_PICTURE_BOTTOM + 1;
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  TestCanvas canvas(kWidth, kHeight);
  const auto drawAlone = [&](const std::string& name) { return DrawBankAlone(&canvas, name); };
  const auto painted = [&](int x, int y) { return x >= 0 && x < kWidth && canvas.At(x, y) != kUnpainted; };
  ASSERT_TRUE(drawAlone(StationLayerBankName(14, 0)));
  std::vector<int> trackTop(kWidth, kHeight);
  for (int x = 0; x < kWidth; ++x)
    for (int y = 0; y < kHeight && trackTop[x] == kHeight; ++y)
      if (painted(x, y)) trackTop[x] = y;
  std::set<std::string> stations;
  for (int bit = 0; bit <= 2; ++bit)
    for (int style = 0; style < 6; ++style) stations.insert(StationLayerBankName(bit, style));
  for (const std::string& name : stations) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(drawAlone(name));
    int columns = 0, onTrack = 0;
    for (int x = 0; x < kWidth; ++x) {
      // A pixel of the station itself has a painted neighbour in its row; its shadow's dither has none.
      int bottom = -1;
      for (int y = kHeight - 1; y >= 0 && bottom < 0; --y)
        if (painted(x, y) && (painted(x - 1, y) || painted(x + 1, y))) bottom = y;
      if (bottom < 0) continue;
      ++columns;
      ASSERT_LT(trackTop[x], kHeight) << "no track under column " << x;
      const int gap = trackTop[x] - bottom - 1;
      onTrack += gap >= 0 && gap <= 6;
    }
    ASSERT_GT(columns, 50);
    EXPECT_GE(onTrack * 10, columns * 9) << onTrack << " of " << columns << " columns of the station stand by the track";
  }
}

// The train detail overview's trains are small engines seen from above,
// centred on the train's point, their light noses towards their heading (0
// up the screen, clockwise by eighths); the selected train's unlike the
// others' of the same heading.
TEST_F(ScreenArtTest, TheOverviewTrainsAreEnginesPointingTheirWay) {
  WalkBanks({{"tdmisc.imb", 29}}, [&](const std::string&, ImageBank* bank) {
    for (int heading = 0; heading < 8; ++heading) {
      std::vector<u16> looks[2];
      for (int selected = 0; selected < 2; ++selected) {
        const int e = (selected ? 9 : 17) + heading;
        SCOPED_TRACE("entry " + std::to_string(e));
        ImageBox box;
        const std::vector<u16>& drawn = looks[selected] = DrawnSurface(bank->GetEntry(e), &box);
        ASSERT_GT(box.width, 0);
        EXPECT_LE(std::abs(2 * box.x + box.width), 1);  // the point is its middle pixel
        EXPECT_LE(std::abs(2 * box.y + box.height), 1);
        std::set<u16> colours;
        double lightest = 0, noseX = 0, noseY = 0;
        int nose = 0;
        for (int pass = 0; pass < 2; ++pass)
          for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
              const u16 p = drawn[static_cast<size_t>(y * box.width + x)];
              if (p == kUnpainted) continue;
              double l = 0;
              PixelHsv(p, &l);
              colours.insert(p);
              if (pass == 0) lightest = std::max(lightest, l);
              else if (l == lightest) noseX += x + box.x, noseY += y + box.y, ++nose;
            }
        EXPECT_GE(colours.size(), 3u);
        ASSERT_GT(nose, 0);
        const double a = heading * M_PI / 4, ahead = (noseX * std::sin(a) - noseY * std::cos(a)) / nose,
                     aside = (noseX * std::cos(a) + noseY * std::sin(a)) / nose;
        EXPECT_GE(ahead, 2.0);
        EXPECT_LE(std::fabs(aside), 1.5);
      }
      EXPECT_NE(looks[0], looks[1]) << "heading " << heading;
    }
  });
}

// The list screens' cards (listcard.imb, and the train list's, trainlst.imb,
// frames 2..5) are cloth inside their raised edge where a card's name and
// picture stand: the name runs from 60 pixels in along the top and the
// logo or portrait is centred in the first 115, and a row may have no
// picture at all. No well or line crosses that corner: none of its pixels
// takes the brass of the card's edge.
TEST_F(ScreenArtTest, TheListCardsAreClothWhereTheNameAndPictureStand) {
  constexpr int kEdge = 3, kColumn = 116, kNameBottom = 20;
  WalkBanks({{"listcard.imb", 6}, {"trainlst.imb", 6}}, [&](const std::string& name, ImageBank* bank) {
    for (int e = 2; e <= 5; ++e) {
      ImageBox box;
      const std::vector<u16> drawn = DrawnSurface(bank->GetEntry(e), &box);
      ASSERT_EQ(box.height, 146) << "entry " << e;
      const auto at = [&](int x, int y) { return PixelHsv(drawn[static_cast<size_t>(y * box.width + x)]); };
      // The brass: the edge's middle line, along the card's foot.
      const Hsv brass = at(box.width / 2, box.height - kEdge);
      ASSERT_GT(brass.saturation, 0.3) << "entry " << e;
      // The corner: the picture's column, and the name's band along the top
      // (a train card's rails lie below it).
      const int bottom = name == "trainlst.imb" ? kNameBottom : box.height - kEdge;
      int brassy = 0;
      for (int y = kEdge; y < bottom; ++y)
        for (int x = kEdge; x < kColumn; ++x) {
          const Hsv c = at(x, y);
          brassy += c.saturation > 0.3 && HueDistance(c.hue, brass.hue) < 15;
        }
      EXPECT_EQ(brassy, 0) << "entry " << e;
    }
  });
}

// The lists' side views of the engines show each engine in profile, as an
// engine of its kind and years: in every bank each engine's picture is
// drawn, longer than it is high and in several colours (fewer in the
// smallest banks, where the controls' palette merges a small engine's
// shades); from 16 pixels high no two engines' pictures of a bank alike.
TEST_F(ScreenArtTest, EveryEngineOfTheListsIsDrawnInProfile) {
  std::set<int> engines;
  for (int t = 0; t < kCarTypeCount; ++t)
    if (kCarTypesSource[t].carClass == CAR_ENGINE) engines.insert(kCarTypesSource[t].picture);
  ASSERT_GE(engines.size(), 40u);
  WalkBanks({{"side05_0.imb", 139}, {"side06_5.imb", 139}, {"side08_2.imb", 139}, {"side10_7.imb", 139},
             {"side11_8.imb", 139}, {"side15_1.imb", 139}},
            [&](const std::string&, ImageBank* bank) {
              std::map<std::vector<u16>, int> seen;
              for (const int p : engines) {
                SCOPED_TRACE("picture " + std::to_string(p));
                ImageBox box;
                const std::vector<u16> drawn = DrawnSurface(bank->GetEntry(p), &box);
                ASSERT_GT(box.width, 0);
                EXPECT_GT(box.width, box.height);
                std::set<u16> colours(drawn.begin(), drawn.end());
                colours.erase(kUnpainted);
                EXPECT_GE(colours.size(), box.height >= 16 ? 5u : 3u);
                const auto [at, fresh] = seen.emplace(drawn, p);
                EXPECT_TRUE(fresh || box.height < 16) << "looks like picture " << at->second;
              }
            });
}

// The newspaper's nameplates show an engine and its tender in each ear,
// printed in the shades of the ink as a picture (not a silhouette of one
// ink): each plate holds many greys.
TEST_F(ScreenArtTest, TheNewspapersNameplatesPrintTheirEnginesInShades) {
  WalkBanks({{"papern.imb", 2}}, [&](const std::string&, ImageBank* bank) {
    for (int e = 0; e < 2; ++e) {
      const std::vector<u16> drawn = DrawnPixels(bank->GetEntry(e));
      const std::set<u16> colours(drawn.begin(), drawn.end());
      EXPECT_GE(colours.size(), 8u) << "entry " << e;
    }
  });
}

// The map tools' buttons are drawings of their tools on raised keys (the
// tool column's brass, the side panels' walnut), and the train screen's
// page switch a train on a brass key, up on the stop list's page and sunk
// on a stop's cars page: each mark is shaded in colours of its own (not a
// flat patch, and not the key's colour), and every button of a bank, with
// the play column's nameplate and the undo button's pressed and redo looks,
// is told from every other; a pressed key's top edge is in shadow, a raised
// one's lit.
TEST_F(ScreenArtTest, TheToolButtonsAreDrawingsOfTheirTools) {
  struct Bank {
    std::string name;
    std::vector<int> entries;
    std::vector<int> pressed;
  };
  std::vector<Bank> banks = {{"mwtools.imb", {22, 29, 40, 41}, {29, 41}}, {"bptools.imb", {}, {}}, {"trndbut.imb", {8, 9}, {9}}};
  for (int e = 0; e <= 20; ++e) banks[0].entries.push_back(e);
  for (int e = 2; e <= 66; ++e) banks[1].entries.push_back(e);
  for (const Bank& b : banks)
    WalkBanks({{b.name, b.entries.back() + 1}}, [&](const std::string&, ImageBank* bank) {
      std::map<std::vector<u16>, int> seen;
      std::vector<ImageBox> boxes;
      std::vector<std::vector<u16>> faces;
      for (const int e : b.entries) {
        ImageBox box;
        faces.push_back(DrawnSurface(bank->GetEntry(e), &box));
        boxes.push_back(box);
      }
      // The key's own colour: the commonest of the first key's.
      std::map<u16, int> counts;
      for (const u16 p : faces[0]) ++counts[p];
      double key = PixelHsv(std::max_element(counts.begin(), counts.end(), [](auto& x, auto& y) { return x.second < y.second; })->first).hue;
      for (size_t i = 0; i < faces.size(); ++i) {
        const int e = b.entries[i];
        const std::vector<u16>& drawn = faces[i];
        const ImageBox& box = boxes[i];
        ASSERT_GT(box.width, 8) << "entry " << e;
        std::set<u16> marks;
        for (const u16 p : drawn) {
          const Hsv c = PixelHsv(p);
          if (p != kUnpainted && (c.saturation < 0.25 || HueDistance(c.hue, key) > 12)) marks.insert(p);
        }
        EXPECT_GE(marks.size(), 5u) << b.name << " entry " << e;
        const auto [at, fresh] = seen.emplace(drawn, e);
        EXPECT_TRUE(fresh) << b.name << " entries " << at->second << " and " << e << " look alike";
        double edge = 0, face = 0;
        PixelHsv(drawn[static_cast<size_t>(box.width + box.width / 2)], &edge);
        const bool pressed = std::count(b.pressed.begin(), b.pressed.end(), e) > 0;
        PixelHsv(drawn[static_cast<size_t>((box.height / 2) * box.width + (pressed ? 3 : box.width - 2))], &face);
        if (pressed) EXPECT_LT(edge, face) << b.name << " entry " << e;
        else EXPECT_GT(edge, face) << b.name << " entry " << e;
      }
    });
}

}  // namespace
