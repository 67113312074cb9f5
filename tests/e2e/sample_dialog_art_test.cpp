// The sample data set's pictures of the dialogs: the frames the dialogs
// read, every layout's controls inside their window and its captions
// readable on their keys, the brass keys at both depths, the buy-train
// panel's frame, and the station improvements offered and their picture's
// frame. The pop-ups' pictures
// are judged where the pop-ups draw them (tests/screens/object_popups).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/layout_file.h"
#include "screens/rolling_stock_info.h"
#include "sim/station_improvements.h"
#include "support/colour_measure.h"
#include "support/sample_pack.h"
#include "support/screen_format_guard.h"

namespace {

class DialogArtTest : public SamplePackTest {};

// Every layout of the game's table that the pack holds, parsed: `check`
// (index, name, layout) looks at each.
template <class Check>
void WalkLayouts(Check check) {
  for (int index = 0; index < LAYOUT_NAME_COUNT; ++index) {
    const char* name = LayoutNameTable[index];
    if (!PackItemExists(name)) continue;
    LayoutFile layout;
    std::string fault;
    ASSERT_TRUE(ParsePackLayout(name, &layout, &fault)) << name << ": " << fault;
    check(index, name, layout);
  }
}

// The frames the dialogs read: "eagled.imb" frames 9
// (an edit field's frame, 337 x 31), 23 (a company name's, 367 x 31), 24
// (a number's frame, 80 x 31); "eventset.imb" the check box frames 2 and 3.
TEST_F(DialogArtTest, TheDialogBanksHoldTheirFrames) {
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  const std::vector<std::pair<std::string, std::vector<int>>> banks = {
      {"eagled.imb", {9, 24}}, {"eventset.imb", {2, 3}}, {"trainbuy.imb", {9, 10, 11, 13, 14, 15, 16, 17, 20, 21}}, {"tbmaplb.imb", {0, 1, 2, 3, 4, 5}},
      {"mapset.imb", {0, 1, 2, 3}}};
  // The scenario settings' frames hold the fields and the list the pages place in
  // them; the check boxes keep the size the rows and dialogs leave for them.
  const struct {
    const char* bank;
    int entry, width, height;
  } kFrames[] = {{"eagled.imb", 9, 337, 31},     {"eagled.imb", 23, 367, 31},   {"eagled.imb", 24, 80, 31},
                 {"trainbuy.imb", 11, 229, 33}, {"trainbuy.imb", 16, 341, 109}, {"trainbuy.imb", 17, 267, 139},
                 {"trainbuy.imb", 20, 68, 33},  {"trainbuy.imb", 21, 100, 30},  {"tbmaplb.imb", 4, 16, 65},
                 {"eventset.imb", 2, 22, 22},   {"eventset.imb", 3, 22, 22}};
  for (const auto& [name, entries] : banks) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(PackItemExists(name.c_str()));
    ImageBank* bank = AcquireImageBank(name.c_str());
    ASSERT_NE(bank, nullptr);
    for (int e : entries) {
      ImageSequence* sequence = GetImageSequence(bank->GetEntry(e), 0, 0);
      ASSERT_NE(sequence, nullptr) << "entry " << e;
    }
    for (const auto& f : kFrames) {
      if (name != f.bank) continue;
      ImageBox box;
      GetImageBounds(&box, bank->GetEntry(f.entry), 0);
      EXPECT_EQ(box.width, f.width) << "entry " << f.entry;
      EXPECT_EQ(box.height, f.height) << "entry " << f.entry;
    }
    ReleaseResource(bank);
  }
}

// Every control of every layout stands inside its window: none is cut by
// the window's (the screen's) edge. A picture without a size of its own
// takes its frame's.
TEST_F(DialogArtTest, EveryLayoutsControlsStandInsideTheirWindow) {
  int walked = 0;
  WalkLayouts([&](int, const char* name, const LayoutFile& layout) {
    const int windowW = layout.window.width, windowH = layout.window.height;
    for (const LayoutEntry& e : layout.entries) {
      const ControlRecord head = LayoutRecordOf<ControlRecord>(e);
      int w = head.width, h = head.height;
      if ((w == 0 || h == 0) && e.type == CTRL_PICTURE && e.bank.present) {
        const PictureLayout picture = LayoutRecordOf<PictureLayout>(e);
        ImageBank* bank = AcquireImageBank(e.bank.text.c_str());
        ASSERT_NE(bank, nullptr) << name << ": " << e.bank.text;
        if (ImageEntry* image = bank->GetEntry(picture.frame)) {
          w = GetImageRight(image, 0);
          h = GetImageBottom(image, 0);
        }
        ReleaseResource(bank);
      }
      if (w <= 0 || h <= 0) continue;
      ++walked;
      EXPECT_TRUE(head.x >= 0 && head.y >= 0 && head.x + w <= windowW && head.y + h <= windowH)
          << name << " control " << head.id << " at (" << head.x << ", " << head.y << ") " << w << " x " << h
          << " leaves its " << windowW << " x " << windowH << " window";
    }
  });
  EXPECT_GT(walked, 100) << "the walk found too few controls";
}

// Every button of the game's layouts that has a caption is drawn with a face
// the caption can be read on: the toolkit writes every caption in text colour
// 3, and the face under the caption box (the median brightness of its pixels,
// up and pressed) stands at least 3 : 1 in contrast from that ink. A frame
// that leaves most of the box to the window under it is not judged here.
TEST_F(DialogArtTest, EveryButtonCaptionStandsOutFromItsFace) {
  int inkR, inkG, inkB;
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  PixelToRgb(TextColourPixel(3), &inkR, &inkG, &inkB);
  const double ink = Luminance(inkR, inkG, inkB);
  int captioned = 0;
  WalkLayouts([&](int index, const char* name, const LayoutFile& layout) {
    for (const LayoutEntry& e : layout.entries) {
      if (e.type != CTRL_BUTTON || !e.bank.present) continue;
      const ButtonLayout b = LayoutRecordOf<ButtonLayout>(e);
      bool caption = e.classText.present && !e.classText.text.empty();
      for (u32 i = 0; i < gTextPatchCount; ++i) {
        const TextPatch& p = gTextPatches[i];
        caption = caption || (p.layoutIndex == index && p.kind == PATCH_CAPTION && p.controlId == b.head.id);
      }
      if (!caption) continue;
      ++captioned;
      ImageBank* bank = AcquireImageBank(e.bank.text.c_str());
      ASSERT_NE(bank, nullptr) << e.bank.text;
      const int w = b.head.width, h = b.head.height, left = b.captionMarginX, top = b.captionMarginY;
      const int boxW = b.captionWidth ? b.captionWidth : w - 2 * left;
      const int boxH = b.captionHeight ? b.captionHeight : h - 2 * top;
      for (const int frame : {b.normalFrame, b.pressedFrame}) {
        ImageEntry* image = bank->GetEntry(frame);
        if (!image || w <= 0 || h <= 0 || boxW <= 0 || boxH <= 0) continue;
        const std::vector<double> face = PaintedLuminances(image, w, h, left, top, boxW, boxH);
        if (face.size() * 2 < static_cast<size_t>(boxW * boxH)) continue;  // mostly the window shows through
        const double contrast = Contrast(MedianOf(face), ink);
        EXPECT_GE(contrast, 3.0) << name << " button " << b.head.id << " frame " << frame << " of " << e.bank.text;
      }
      ReleaseResource(bank);
    }
  });
  EXPECT_GT(captioned, 10) << "the walk found too few captioned buttons";
}

// The brass keys look alike at both colour depths: every coloured pixel of
// a key, up or pressed, keeps the brass's hue on a 16-bit screen and as the
// screens' 256-colour palette shows it (no orange band, no green edge), and
// an up key's lit top edge stays lighter than its face, a pressed key's
// darker. The keys of the buy-train dialog's car weight and of the
// newspaper are such keys too.
TEST_F(DialogArtTest, TheBrassKeysKeepTheirColourAt256Colours) {
  struct Key {
    std::string bank;
    int entry;
    bool pressed;
    int width = 0, height = 0;
    std::vector<u16> drawn;
  };
  std::vector<Key> keys = {{"buildbuy.imb", 7, false, 0, 0, {}}, {"buildbuy.imb", 8, true, 0, 0, {}}};
  for (int e = 10; e < 16; ++e) keys.push_back({"trndbut.imb", e, e % 2 == 1, 0, 0, {}});
  for (int e = 0; e < 6; ++e) keys.push_back({"mwsize.imb", e, e % 2 == 1, 0, 0, {}});  // the list size button
  for (int e = 0; e < 4; ++e) keys.push_back({"bplistlb.imb", e, e % 2 == 1, 0, 0, {}});  // a panel list's arrows
  for (int e = 25; e < 29; ++e) keys.push_back({"trainbuy.imb", e, e % 2 == 0, 0, 0, {}});  // the car weight's arrows
  for (int e = 1; e < 3; ++e) keys.push_back({"paperbg.imb", e, e == 2, 0, 0, {}});  // the newspaper's keys
  WalkBanks({{"buildbuy.imb", 9}, {"trndbut.imb", 16}, {"mwsize.imb", 6}, {"bplistlb.imb", 4}, {"trainbuy.imb", 29},
             {"paperbg.imb", 3}},
            [&](const std::string& name, ImageBank* bank) {
    for (Key& k : keys) {
      if (k.bank != name) continue;
      ImageBox box;
      k.drawn = DrawnSurface(bank->GetEntry(k.entry), &box);
      k.width = box.width, k.height = box.height;
    }
  });
  const double brass = ToHsv(216, 176, 72).hue;
  ScreenFormatGuard screen;
  AtBothDepths(screen, [&](int depth) {
    for (const Key& k : keys) {
      SCOPED_TRACE(k.bank + " entry " + std::to_string(k.entry) + " at " + std::to_string(depth) + " bits");
      ASSERT_GT(k.width, 8);
      // The 16-bit pixel as this depth shows it, as a colour and its luminance.
      const auto shown = [&](int x, int y, double* luminance) {
        return PixelHsv(ShownAtDepth(depth, k.drawn[static_cast<size_t>(y * k.width + x)]), luminance);
      };
      int off = 0;
      for (int y = 0; y < k.height; ++y)
        for (int x = 0; x < k.width; ++x) {
          if (k.drawn[static_cast<size_t>(y * k.width + x)] == kUnpainted) continue;
          const Hsv c = shown(x, y, nullptr);
          if (c.saturation >= 0.25 && c.value >= 8 && HueDistance(c.hue, brass) > 12) ++off;
        }
      EXPECT_EQ(off, 0) << "pixels of another hue than brass";
      double edge = 0, face = 0;
      shown(k.width / 2, 1, &edge);
      shown(3, k.height / 2, &face);
      if (k.pressed) EXPECT_LT(edge, face);
      else EXPECT_GT(edge, face);
    }
  });
}

// The buy-train dialog dims the engine details' picture box of its picture
// 1707 (the wide layout's box); the panel under it ("buildbuy.imb" 6) frames
// just that box: the frame's edge (a few brass colours) lies all round it
// and the ground inside reaches it, so no undimmed ground shows in the frame.
TEST_F(DialogArtTest, TheBuyTrainPanelFramesJustTheDimmedPictureBox) {
  LayoutFile layout;
  std::string fault;
  ASSERT_TRUE(ParsePackLayout("trainbuy.win", &layout, &fault)) << fault;
  PictureLayout specs{}, panel{};
  bool haveSpecs = false, havePanel = false;
  for (const LayoutEntry& e : layout.entries) {
    if (e.type != CTRL_PICTURE) continue;
    const PictureLayout picture = LayoutRecordOf<PictureLayout>(e);
    if (picture.head.id == 1707) specs = picture, haveSpecs = true;
    if (e.bank.present && e.bank.text == "buildbuy.imb" && picture.frame == 6) panel = picture, havePanel = true;
  }
  ASSERT_TRUE(haveSpecs && havePanel);
  const SpecsPictures box = PlaceSpecsPictures(false, specs.head.x, specs.head.y, specs.head.width, 0, 0);
  const int left = box.boxX - panel.head.x, top = box.boxY - panel.head.y;
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  ImageBank* bank = AcquireImageBank("buildbuy.imb");
  ASSERT_NE(bank, nullptr);
  ImageBox bounds;
  const std::vector<u16> p = DrawnSurface(bank->GetEntry(6), &bounds);
  ASSERT_GE(bounds.width, left + box.boxWidth + 1);
  ASSERT_GE(bounds.height, top + box.boxHeight + 1);
  const auto at = [&](int x, int y) { return p[static_cast<size_t>((y - bounds.y) * bounds.width + x - bounds.x)]; };
  std::vector<u16> ring, edge;
  for (int x = left - 1; x <= left + box.boxWidth; ++x) ring.push_back(at(x, top - 1)), ring.push_back(at(x, top + box.boxHeight));
  for (int y = top; y < top + box.boxHeight; ++y) ring.push_back(at(left - 1, y)), ring.push_back(at(left + box.boxWidth, y));
  for (int x = left; x < left + box.boxWidth; ++x) edge.push_back(at(x, top)), edge.push_back(at(x, top + box.boxHeight - 1));
  for (int y = top; y < top + box.boxHeight; ++y) edge.push_back(at(left, y)), edge.push_back(at(left + box.boxWidth - 1, y));
  // The frame's inner edge: dark brass above and left, lit (dithered) below and right.
  const std::set<u16> brass(ring.begin(), ring.end());
  EXPECT_LE(brass.size(), 4u) << "the ring round the box is not the frame's edge";
  const long inEdge = std::count_if(edge.begin(), edge.end(), [&](u16 c) { return brass.count(c) > 0; });
  EXPECT_LE(inEdge * 20, static_cast<long>(edge.size())) << "the frame runs inside the box";
  EXPECT_EQ(std::count(edge.begin(), edge.end(), kUnpainted), 0);
  ReleaseResource(bank);
}

// The station improvements dialog draws the shown improvement's picture
// 3308 over its panel's well (the "buildbuy.imb" picture under it) and
// writes the improvement's name 220 pixels down its panel 3307. The well's
// brass frame lies round the picture: the three pixels outside each of its
// sides are mostly brass, lighter than the dark leather, and the rows
// between the frame and the name are leather again, so that the frame
// neither hides under the picture nor touches the name.
TEST_F(DialogArtTest, TheImprovementsPictureFrameSitsRoundItClearOfItsName) {
  constexpr int kNameDown = 220;
  LayoutFile layout;
  std::string fault;
  ASSERT_TRUE(ParsePackLayout("buildbuy.win", &layout, &fault)) << fault;
  PictureLayout picture{}, panel{}, well{};
  int found = 0;
  for (const LayoutEntry& e : layout.entries) {
    if (e.type != CTRL_PICTURE) continue;
    const PictureLayout p = LayoutRecordOf<PictureLayout>(e);
    if (p.head.id == 3308) picture = p, found |= 1;
    if (p.head.id == 3307) panel = p, found |= 2;
  }
  ASSERT_EQ(found, 3);
  for (const LayoutEntry& e : layout.entries) {  // the well: the bank's picture under 3308
    const PictureLayout p = LayoutRecordOf<PictureLayout>(e);
    if (e.type == CTRL_PICTURE && e.bank.present && e.bank.text == "buildbuy.imb" && p.head.x <= picture.head.x &&
        p.head.y <= picture.head.y && p.head.x + p.head.width >= picture.head.x + picture.head.width &&
        p.head.y + p.head.height >= panel.head.y + kNameDown)
      well = p, found |= 4;
  }
  ASSERT_EQ(found, 7) << "no well under the picture";
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  ImageBank* bank = AcquireImageBank("buildbuy.imb");
  ASSERT_NE(bank, nullptr);
  ImageBox bounds;
  const std::vector<u16> p = DrawnSurface(bank->GetEntry(well.frame), &bounds);
  ReleaseResource(bank);
  // The well's pixel at a point of the window, as a luminance.
  const auto at = [&](int x, int y) {
    const int wx = x - well.head.x - bounds.x, wy = y - well.head.y - bounds.y;
    if (wx < 0 || wy < 0 || wx >= bounds.width || wy >= bounds.height) return -1.0;
    const u16 pixel = p[static_cast<size_t>(wy * bounds.width + wx)];
    if (pixel == kUnpainted) return -1.0;
    int r, g, b;
    PixelToRgb(pixel, &r, &g, &b);
    return Luminance(r, g, b);
  };
  const int left = picture.head.x, top = picture.head.y, right = left + picture.head.width - 1,
            bottom = top + picture.head.height - 1, name = panel.head.y + kNameDown;
  std::vector<double> leather;
  for (int y = bottom + 4; y < name; ++y)
    for (int x = left; x <= right; ++x) leather.push_back(at(x, y));
  ASSERT_FALSE(leather.empty()) << "the name is written against the picture";
  std::sort(leather.begin(), leather.end());
  EXPECT_GT(leather.front(), -1.0) << "the well leaves a hole under the picture";
  EXPECT_LT(leather.back(), 0.05) << "the frame reaches down to the name";
  struct Side {
    const char* name;
    int x0, y0, x1, y1;
  } sides[] = {{"above", left, top - 3, right, top - 1},
               {"below", left, bottom + 1, right, bottom + 3},
               {"left", left - 3, top, left - 1, bottom},
               {"right", right + 1, top, right + 3, bottom}};
  for (const Side& s : sides) {
    int brass = 0, all = 0;
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) brass += at(x, y) > 0.08, ++all;
    EXPECT_GE(brass * 3, all * 2) << "no frame " << s.name << " the picture: " << brass << " of " << all;
  }
}

// Each improvement the station dialog offers is pictured as a painted
// scene filling the dialog's 352 x 200 frame: shaded and textured (many
// colours, not a few flat fills), and no two alike.
TEST_F(DialogArtTest, EveryOfferedImprovementIsAPaintedSceneOfItsOwn) {
  std::vector<std::pair<std::string, int>> banks;
  for (const StationImprovementType& t : gStationImprovementTypes)
    if (t.enabled) banks.push_back({"bm" + std::string(t.code) + ".imb", 1});
  ASSERT_GE(banks.size(), 10u);
  std::set<std::vector<u16>> pictures;
  WalkBanks(banks, [&](const std::string&, ImageBank* bank) {
    ImageBox box;
    const std::vector<u16> drawn = DrawnSurface(bank->GetEntry(0), &box);
    EXPECT_EQ(box.width, 352);
    EXPECT_EQ(box.height, 200);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), kUnpainted), 0);
    EXPECT_GE(std::set<u16>(drawn.begin(), drawn.end()).size(), 40u);
    pictures.insert(drawn);
  });
  EXPECT_EQ(pictures.size(), banks.size());
}

}  // namespace
