// The game screens' banks of the sample set: the screens' backgrounds, the
// side views of the rolling stock, portraits, company emblems, the speed
// gauge, the campaign's panorama and medals, and the screens' small pieces.
// Every picture is drawn here from shapes, in the controls' palette set (0),
// as 3-3-2 cube colours.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/text_layout.h"
#include "screens/campaign.h"
#include "screens/company_detail.h"
#include "screens/station_detail.h"
#include "screens/train_detail.h"
#include "screens/year_end_book.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/station_improvements.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_book_art.h"
#include "tools/fvntool/sample_building_art.h"
#include "tools/fvntool/sample_campaign_art.h"
#include "tools/fvntool/sample_dialog_art.h"
#include "tools/fvntool/sample_emblems.h"
#include "tools/fvntool/sample_film_kit.h"
#include "tools/fvntool/sample_ground.h"
#include "tools/fvntool/sample_main_pieces.h"
#include "tools/fvntool/sample_portrait.h"
#include "tools/fvntool/sample_rolling_stock.h"
#include "tools/fvntool/sample_setup_art.h"
#include "tools/fvntool/sample_station_layers.h"
#include "tools/fvntool/sample_terrain.h"
#include "tools/fvntool/sample_screen_canvas.h"
#include "tools/fvntool/sample_screen_scenes.h"
#include "tools/fvntool/sample_tool_icons.h"

namespace {

using namespace screen_art;


// The screens' backgrounds, entry = screen mode (0 a spare): a full-screen
// wall of the screen's own tint, framed in a polished wooden moulding, with
// a title band edged in brass above the working area; the tint's leather
// has a grain and darkens towards its edges, the title band and the
// working area sink into the wall.
constexpr u8 kScreenTints[13][3] = {{2, 2, 1}, {1, 2, 1}, {3, 2, 1}, {1, 2, 2}, {2, 1, 1}, {2, 1, 2}, {3, 3, 1},
                                    {1, 3, 2}, {3, 1, 1}, {2, 2, 2}, {1, 1, 2}, {1, 1, 1}, {2, 3, 1}};

ArtImage ScreenWall(const u8 tint[3], const ArtField& grain, const ArtField& mottle) {
  constexpr int kW = 1024, kH = 768;
  const ArtColour base = {tint[0] * 255.f / 7, tint[1] * 255.f / 7, tint[2] * 255.f / 3};
  const ArtColour wood = ArtHex(0x5a3a22), brass = ArtHex(0xd8b050);
  ArtImage image(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int frame = std::min({x, y, kW - 1 - x, kH - 1 - y});
      ArtColour c;
      if (frame < 6) {  // the moulding, lit from the upper left
        const float lit = x == frame || y == frame ? 1.35f : frame == 5 ? 0.6f : 1.f;
        c = wood * (lit * (0.8f + 0.4f * grain.Sample(x / 2.f, y / 9.f)) + (x < kW - x && y < kH - y ? 0.1f : -0.1f));
      } else {
        const float leather = 0.88f + 0.16f * grain.At(x, y) + 0.18f * (mottle.Sample(x / 6.f, y / 6.f) - 0.5f);
        c = base * leather;
        const bool title = x >= 12 && x < 1012 && y >= 12 && y < 60, work = x >= 12 && x < 1012 && y >= 72 && y < 756;
        if (title || work) {
          const int x0 = 12, y0 = title ? 12 : 72, x1 = 1011, y1 = title ? 59 : 755;
          const int inset = std::min({x - x0, y - y0, x1 - x, y1 - y});
          if (title) c = c * 0.62f;
          if (inset < 2) c = title ? brass * (x - x0 == inset || y - y0 == inset ? 1.15f : 0.6f) : base * (x - x0 == inset || y - y0 == inset ? 0.45f : 1.3f);
          else if (work) c = c * (1.f - 0.18f * ArtSmoothStep(260.f, 520.f, std::hypot((x - 512.f) * 0.8f, y - 414.f)));
        }
      }
      image.Put(x, y, c);
    }
  return image;
}

bool ScreenBackgrounds(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const ArtField grain(0x6a1e, 256, 64, 3, 0.7f), mottle(0x6a1f, 256, 8, 4, 0.55f);
  std::vector<Canvas> walls(13, Canvas(0, 0));
  ArtParallel(13, [&](int mode) { walls[static_cast<size_t>(mode)] = Quantised(ScreenWall(kScreenTints[mode], grain, mottle), palette); });
  BankWriter bank;
  for (const Canvas& wall : walls)
    if (!bank.Add(wall, 0, 0, error)) return false;
  return bank.Finish("screenbg.imb", items, error);
}

// The small pictures of the screens ("scrnmisc.imb"): trays sunk in a
// brass rim, the money panel of the station and train screens (entry 0, a
// bundle of bank notes) and its neighbour that shows money (a stack of
// coins, entries 11 and 12) or, in sandbox play, the editing tools (a
// hammer, entries 16 and 17); the others empty.

bool ScreenPieces(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter bank;
  for (int e = 0; e < 18; ++e) {
    Canvas c(64, 48);
    const char* holds = e == 0 ? ":notes" : e == 11 || e == 12 ? ":coins" : e == 16 || e == 17 ? ":hammer" : "";
    if (!DialogPiece(palette, std::string("art:tray:64x48") + holds, &c, error) || !bank.Add(c, 0, 0, error)) return false;
  }
  return bank.Finish("scrnmisc.imb", items, error);
}

// A car seen from the side, `h` pixels high: a coach with windows, or a
// goods wagon in its cargo's colour, wheels under each. A car is as long as
// its type (a short ore wagon, a long coach), so that cars stacked by their
// right edges show it. The map's own car stands in this canvas, seen from
// the side (FitProfile); engines get their canvas only.
Canvas SideView(const CarType* type, int h) {
  const bool engine = type && type->carClass == CAR_ENGINE;
  const int w = engine ? h * 3 : type ? h * (48 + type->length) / 40 : h * 5 / 2;
  Canvas c(w, h);
  if (engine) return c;
  const int wheel = std::max(2, h / 4), bodyTop = h / 5, bodyBottom = h - wheel / 2 - 1;
  const u8 iron = Colour(1, 1, 1), wheelColour = kBlack;
  auto wheels = [&](int count) {
    for (int k = 0; k < count; ++k) {
      const int x = (k + 1) * w / (count + 1) - wheel / 2;
      c.Ellipse(x, h - wheel, wheel, wheel, wheelColour);
    }
  };
  const int cargo = type ? type->cargo : 0;
  if (cargo == 0) {  // passengers: a coach with its windows
    c.Rect(0, bodyTop, w, bodyBottom - bodyTop, Colour(4, 1, 0));
    c.Rect(0, bodyTop, w, std::max(1, h / 10), Colour(2, 2, 1));
    for (int x = 2; x + h / 5 < w - 1; x += h / 3)
      c.Rect(x, bodyTop + h / 6, std::max(1, h / 5), std::max(1, h / 5), Colour(6, 6, 3));
  } else {
    const u8 load = Colour(2 + cargo % 5, 1 + (cargo / 5) % 6, cargo % 4);
    c.Rect(0, bodyTop + h / 8, w, bodyBottom - bodyTop - h / 8, load);
    c.Line(w / 2, bodyTop + h / 8, w / 2, bodyBottom - 1, Colour(1, 1, 0));  // the doors
  }
  wheels(2);
  c.Rect(0, bodyBottom, w, 1, iron);  // the frame
  return c;
}

// A car or engine of the map seen square-on from its side, its front to the
// left (RollingStockSide), so that its profile shows as a picture of it
// would: an early engine's tall chimney and great wheel, a diesel's nose,
// an electric's pantographs. Drawn twice the map's full scale and kept in
// true colour until each bank shrinks it.
struct Profile {
  ArtImage image;
  int type = -1;
};
constexpr float kProfileScale = 2;
constexpr float kFillPicture = 1e6f;  // a scale that FitProfile cuts to what fits

Profile DrawProfile(int carType) {
  Profile b;
  b.type = carType;
  int ax = 0, ay = 0;
  b.image = RollingStockSide(carType, 0, kProfileScale, &ax, &ay);
  return b;
}

// The profile scaled by `k` (less where it would not fit) into a `w` x `h`
// canvas, standing on its bottom row against its right edge (the engine's
// back, where its cars follow). Colours are lifted, since the lists draw
// these small pictures on dark plates, and the edge a black outline (like the
// cars' wheels) so that the shape reads at any size.
Canvas FitProfile(const Profile& b, float k, int w, int h, const ArtPalette& palette) {
  const ArtImage& src = b.image;
  k = std::min({k, static_cast<float>(w) / src.width, static_cast<float>(h) / src.height});
  const int tw = std::clamp(static_cast<int>(std::lround(src.width * k)), 1, w);
  const int th = std::clamp(static_cast<int>(std::lround(src.height * k)), 1, h);
  const float sx = static_cast<float>(src.width) / tw, sy = static_cast<float>(src.height) / th;
  ArtImage small(tw, th);
  for (int j = 0; j < th; ++j)
    for (int i = 0; i < tw; ++i) {
      // The mean of the source pixels whose centres fall in this pixel.
      // (At least the nearest one, where the picture grows.)
      const int x0 = static_cast<int>(std::ceil(i * sx - 0.5f)), y0 = static_cast<int>(std::ceil(j * sy - 0.5f));
      const int x1 = std::max(x0 + 1, static_cast<int>(std::ceil((i + 1) * sx - 0.5f)));
      const int y1 = std::max(y0 + 1, static_cast<int>(std::ceil((j + 1) * sy - 0.5f)));
      ArtColour sum;
      float cover = 0;
      int n = 0;
      for (int y = std::max(0, y0); y < std::min(src.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(src.width, x1); ++x, ++n) {
          const size_t at = static_cast<size_t>(y * src.width + x);
          sum = sum + src.colour[at] * src.cover[at];
          cover += src.cover[at];
        }
      if (n == 0 || cover <= 0) continue;
      small.At(i, j) = sum * (1 / cover);
      small.Cover(i, j) = cover / n;
    }
  for (size_t at = 0; at < small.colour.size(); ++at) {
    ArtColour& c = small.colour[at];
    // Brighter in the same hue: the value is raised, the components keep their ratios.
    const float v = std::max({c.r, c.g, c.b, 1.f}), lifted = 64 + 191 * std::pow(std::min(v / 255, 1.f), 0.6f);
    c = c * (lifted / v);
  }
  const std::vector<u8> indices = ArtQuantise(small, palette);
  const int left = w - tw, top = h - th;
  Canvas c(w, h);
  auto covered = [&](int i, int j) { return i >= 0 && j >= 0 && i < tw && j < th && indices[static_cast<size_t>(j * tw + i)]; };
  for (int j = 0; j < th; ++j)
    for (int i = 0; i < tw; ++i) {
      if (!covered(i, j)) continue;
      const bool edge = h >= 16 && (!covered(i - 1, j) || !covered(i + 1, j) || !covered(i, j - 1) || !covered(i, j + 1));
      c.Set(left + i, top + j, edge ? kBlack : indices[static_cast<size_t>(j * tw + i)]);
    }
  return c;
}

// "side05_0" .. "side15_1": entry p is the side view of the car type whose
// picture is p (engines and cars); pictures no type uses are plain
// wagons. Engines and cars are the map's own, seen from the side, each as
// large as its picture holds (a small early engine is told apart by its
// shape, a car by its load).
// Banks drawn above the place their pictures belong have pictures that stand
// lower: the train pop-up draws its "side05_0" consist 5 pixels below the
// top of its 12-pixel title (9: just under the title, and in the main list's
// station rows clear above the cargo's name); the buy train window draws "side11_8" 39 pixels above a list row (8
// more, just above the name); the train row places its "side15_1" cars 48
// pixels above the row's top (54, in the row's top band above its
// description); a schedule row draws its "side08_2" cars 28 pixels above its
// top, a main list train row its "side06_5" consist 2 below, under the row's
// caption at 7 (30: both in the row's band above its title or below its
// caption, and the cargo lists' piles just above their names).
bool SideBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  constexpr int kPictures = 139;
  const struct {
    const char* name;
    int height, drop;
  } kBanks[] = {{"side05_0.imb", 10, 9}, {"side06_5.imb", 12, 30}, {"side08_2.imb", 16, 30}, {"side10_7.imb", 20, 0},
                {"side11_8.imb", 28, 47}, {"side15_1.imb", 30, 54}};
  const CarType* byPicture[kPictures] = {};
  for (const CarType& t : kCarTypesSource)
    if (t.picture < kPictures && !byPicture[t.picture]) byPicture[t.picture] = &t;
  std::vector<Profile> profiles(kPictures);
  ArtParallel(kPictures, [&](int p) {
    const CarType* t = byPicture[p];
    if (t) profiles[static_cast<size_t>(p)] = DrawProfile(static_cast<int>(t - kCarTypesSource));
  });
  for (const auto& b : kBanks) {
    BankWriter bank;
    for (int p = 0; p < kPictures; ++p) {
      const CarType* t = byPicture[p];
      const Canvas empty = SideView(t, b.height);
      const Profile& view = profiles[static_cast<size_t>(p)];
      const Canvas c = view.type < 0 ? empty : FitProfile(view, kFillPicture, empty.width, empty.height, palette);
      if (!bank.Add(c, 0, b.drop, error)) return false;
    }
    if (!bank.Finish(b.name, items, error)) return false;
  }
  return true;
}

// Portrait n (see PaintPortrait), `w` x `h`; n = 0 the empty chair. Small
// ones are not dithered, so that their faces stay clear.
Canvas Portrait(const ArtPalette& palette, int n, int w, int h, bool hat) {
  const ArtImage face = PaintPortrait(n, w, h, hat);
  if (w >= 40) return Quantised(face, palette);
  Canvas c(w, h);
  c.pixels = ArtQuantise(face, palette);
  return c;
}

// "port_14", "port_56": portraits 1..40 (entry 0 the empty chair), the
// small ones 30 x 35 as the stock market's and the lists' places for them;
// "portmang": the 40 managers, in hats.
bool PortraitBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const struct {
    const char* name;
    int width, height, first, count;
    bool hat;
  } kBanks[] = {{"port_14.imb", 30, 35, 0, 41, false},
                {"port_56.imb", 48, 56, 0, 41, false},
                {"portmang.imb", 48, 56, 1, 40, true}};
  for (const auto& b : kBanks) {
    BankWriter bank;
    for (int k = 0; k < b.count; ++k) {
      const int n = b.first + k;
      if (!bank.Add(Portrait(palette, n, b.width, b.height, b.hat), 0, 0, error)) return false;
    }
    if (!bank.Finish(b.name, items, error)) return false;
  }
  return true;
}

// The company emblems (see sample_emblems.h), each in its logo's colour:
// "clogo_56" for the lists, pop-ups and the founding dialog, "clogom14" for
// the company and stock screens, and "brlogo00" .. "brlogo41" for the info
// panel, drawn in its top left corner inside its frame line, clear of the
// report's lines below its centred title. Small ones are not dithered, so
// their marks stay crisp.
bool EmblemBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const struct {
    const char* name;
    int width, height, x, y;
  } kBanks[] = {{"clogo_56.imb", 56, 42, 0, 0}, {"clogom14.imb", 28, 21, 0, 0}};
  const auto emblem = [&](int n, int w, int h) {
    const ArtImage picture = CompanyEmblem(n, w, h);
    Canvas c(w, h);
    c.pixels = w > 40 ? ArtQuantiseDithered(picture, palette) : ArtQuantise(picture, palette);
    return c;
  };
  for (const auto& b : kBanks) {
    BankWriter bank;
    for (int n = 0; n < COMPANY_LOGO_COUNT; ++n)
      if (!bank.Add(emblem(n, b.width, b.height), b.x, b.y, error)) return false;
    if (!bank.Finish(b.name, items, error)) return false;
  }
  for (int n = 0; n < COMPANY_LOGO_COUNT; ++n) {
    const std::string name = std::string("brlogo") + (n < 10 ? "0" : "") + std::to_string(n) + ".imb";
    BankWriter bank;
    if (!bank.Add(emblem(n, 24, 24), 9, 9, error) || !bank.Finish(name, items, error)) return false;
  }
  return true;
}

// "speed.imb": the speed dial (see SpeedDial), entry k with its needle at
// k / 49 of the way round from the left stop to the right one.
bool SpeedGauge(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter bank;
  for (int k = 0; k < 50; ++k) {
    Canvas dial(42, 28);
    dial.pixels = ArtQuantise(SpeedDial(k), palette);  // not dithered: small, its marks stay crisp
    if (!bank.Add(dial, 0, 0, error)) return false;
  }
  return bank.Finish("speed.imb", items, error);
}

// The campaign's panorama, 3072 x 768, cut into 48 strips 128 wide: frames
// 0..23 the upper half left to right, 24..47 the lower half (see
// CampaignPanorama) with the screen's furniture laid in (see
// PaintCampaignFurniture); the second campaign's at dusk.
bool Panoramas(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  constexpr int kWidth = 3072, kHalf = 384;
  const GroundFields fields;
  std::vector<u8> pixels[2];
  std::string errors[2];
  ArtParallel(2, [&](int dusk) {
    ArtImage panorama = CampaignPanorama(fields, dusk != 0, true);
    if (!PaintCampaignFurniture(&panorama, dusk, &errors[dusk])) return;
    pixels[dusk] = ArtQuantiseDithered(panorama, palette);
  });
  for (int dusk = 0; dusk < 2; ++dusk) {
    if (!errors[dusk].empty()) return *error = errors[dusk], false;
    BankWriter bank;
    for (int half = 0; half < 2; ++half)
      for (int s = 0; s < 24; ++s) {
        Canvas strip(128, kHalf);
        for (int y = 0; y < kHalf; ++y)
          for (int x = 0; x < 128; ++x)
            strip.Set(x, y, pixels[dusk][static_cast<size_t>((half * kHalf + y) * kWidth + s * 128 + x)]);
        if (!bank.Add(strip, 0, 0, error)) return false;
      }
    if (!bank.Finish(dusk ? "campaig2.imb" : "campaign.imb", items, error)) return false;
  }
  return true;
}

// "campmisc.imb": a chapter option's bar, the dialogs' brass key with a
// signal lamp where the toggle's box is (its words stand right of it): up
// with the lamp dark (0), pressed with the lamp lit (1), then the medals of
// the outcome levels 1 to 3, bronze, silver and gold (2..4), and the black
// ribbon of a lost chapter (5).
// "campglas.imb": the three frames round the columns, the dialogs' walnut
// with its brass inlay, empty inside.
// "campbrok.imb": the fifteen panes (3 across, 5 down, 49 x 71 each) of a
// stained-glass window that shows an engine under an arch (see
// StainedGlassWindow).
bool CampaignPieces(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter misc;
  for (int on = 0; on < 2; ++on) {
    Canvas bar(1, 1), lamp(1, 1);
    if (!DialogPiece(palette, on ? "art:pressed:403x31" : "art:button:403x31", &bar, error) ||
        !DialogPiece(palette, on ? "art:lamp:21x21:lit" : "art:lamp:21x21", &lamp, error))
      return false;
    bar.Paste(lamp, 7 + on, 5 + on);  // a pressed key's face moves a pixel down and right
    if (!misc.Add(bar, 0, 0, error)) return false;
  }
  const u8 medals[3] = {Colour(5, 3, 0), Colour(5, 5, 5), Colour(7, 6, 0)};  // bronze, silver, gold
  for (u8 medal : medals) {
    Canvas c(32, 35);
    c.Triangle(8, 0, 16, 14, 24, 0, Colour(1, 1, 3));  // the ribbon
    c.Ellipse(4, 10, 24, 24, medal);
    c.Ellipse(10, 16, 12, 12, kWhite);
    c.Ellipse(12, 18, 8, 8, medal);
    if (!misc.Add(c, 0, 0, error)) return false;
  }
  Canvas lost(32, 35);
  lost.Triangle(6, 0, 16, 30, 26, 0, kBlack);
  lost.Rect(4, 6, 24, 4, Colour(4, 0, 0));
  if (!misc.Add(lost, 0, 0, error)) return false;
  if (!misc.Finish("campmisc.imb", items, error)) return false;
  BankWriter glass;
  for (int c = 0; c < CAMPAIGN_COLUMNS; ++c) {
    ArtImage frame;
    if (!PaintDialogImage("art:panel:" + std::to_string(CAMPAIGN_COLUMN_WIDTH) + "x" + std::to_string(CAMPAIGN_COLUMN_HEIGHT),
                          &frame, error))
      return false;
    for (int y = 0; y < frame.height; ++y)  // the leather goes: the column shows through
      for (int x = 0; x < frame.width; ++x)
        if (std::min({x, y, frame.width - 1 - x, frame.height - 1 - y}) >= kDialogFrameWidth) frame.Cover(x, y) = 0;
    if (!glass.Add(Crisp(frame, palette), 0, 0, error)) return false;
  }
  if (!glass.Finish("campglas.imb", items, error)) return false;
  const Canvas window = Quantised(StainedGlassWindow(147, 355, 3, 5), palette);
  BankWriter broken;
  for (int i = 0; i < 15; ++i) {
    Canvas piece(49, 71);
    for (int y = 0; y < 71; ++y)
      for (int x = 0; x < 49; ++x)
        piece.Set(x, y, window.pixels[static_cast<size_t>((71 * (i / 3) + y) * 147 + 49 * (i % 3) + x)]);
    if (!broken.Add(piece, 0, 0, error)) return false;
  }
  return broken.Finish("campbrok.imb", items, error);
}

// The in-game screen's list panel, in "mainmisc.imb" after the view's frame
// strip (0) and the date and money plate (1): the small set's plate with the
// header the size button sits on (2), the large set's upper part with its
// header (3) and its lower part (4).
bool ListPanelPlates(const ArtPalette& palette, BankWriter* bank, std::string* error) {
  return bank->Add(Quantised(ListPanelPlate(548, 232, true, true), palette), 0, 0, error) &&
         bank->Add(Quantised(ListPanelPlate(548, 400, true, false), palette), 0, 0, error) &&
         bank->Add(Quantised(ListPanelPlate(548, 232, false, true), palette), 0, 0, error);
}

// The info panel, 238 x 215: its base (0) under reports, messages and the
// small map view, and the resting page (1): the base with a steam engine
// and its tender on their rails, seen from the side, framed.
bool InfoPanelBases(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter bank;
  const ArtImage backing = PanelBacking(238, 215);
  Canvas base = Quantised(backing, palette);
  // The resting page: a window onto a meadow with a train's engine on a railway across it.
  constexpr int kViewX = 24, kViewY = 40, kRailY = 68;  // the rail's head, in the view
  ArtImage page = backing;
  {
    const GroundFields fields;
    const ArtImage land = StationLandscape(fields, 5, 190, 120, 56, 0);
    Rgb view(land.width, land.height);
    for (int y = 0; y < land.height; ++y)
      for (int x = 0; x < land.width; ++x) view.At(x, y) = land.colour[static_cast<size_t>(y * land.width + x)];
    for (int x = 0; x < view.width; ++x) {
      for (int y = kRailY - 1; y < kRailY + 7; ++y)  // the ballast
        view.At(x, y) = ArtHex(0x8a8478) * (0.8f + 0.3f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 9) - 0.04f * (y - kRailY));
      if (x % 7 < 4)
        for (int y = kRailY + 1; y < kRailY + 4; ++y) view.At(x, y) = ArtHex(0x5a3a20) * (1.1f - 0.1f * (y - kRailY));  // sleepers
      view.At(x, kRailY) = ArtHex(0xc8ccd0);  // the rail's head, then its shadowed web
      view.At(x, kRailY + 1) = ArtHex(0x50545a);
    }
    const FilmTrain train(FilmSteamEngine(), 0, 150, 0.3f, 2.f, true);
    if (!train.Empty()) train.Draw(view, 20 + train.Front(), kRailY, 0);
    ArtImage framed(view.width, view.height);
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) framed.Put(x, y, view.At(x, y));
    BrassFrame(&framed, 2);
    for (int y = 0; y < framed.height; ++y)
      for (int x = 0; x < framed.width; ++x) page.Put(kViewX + x, kViewY + y, framed.At(x, y));
  }
  if (!bank.Add(base, 0, 0, error) || !bank.Add(Quantised(page, palette), 0, 0, error)) return false;
  return bank.Finish("brbase.imb", items, error);
}

// The in-game screen's small pieces: the speed slider ("mwspeed.imb": the
// track with its marks, the knob), the list size button ("mwsize.imb": two
// plain plates, then shrink and grow, each up and pressed), the list tabs
// ("mwtabs.imb": stations, trains, companies and players, with the tab of
// list mode 0..3 in front, then the station and train tabs in front in the
// sandbox's green), the info panel's lock ("mwlock.imb": a plate, the
// padlock shut and open) and the compass ("mwcompas.imb": for each of the
// four rotations the rose with its needle, then the point of the compass at
// the top of the view now and after turning it three, two and one quarters).
bool MainScreenPieces(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  {
    BankWriter bank;
    if (!bank.Add(Quantised(SpeedSliderTrack(), palette), 0, 0, error) ||
        !bank.Add(Quantised(SpeedSliderKnob(), palette), 0, 0, error) || !bank.Finish("mwspeed.imb", items, error))
      return false;
  }
  {
    BankWriter bank;
    const char* const kSigns[3] = {"", ":down", ":up"};  // plain, shrink, grow
    for (int e = 0; e < 6; ++e) {
      Canvas key(1, 1);
      if (!DialogPiece(palette, std::string(e % 2 ? "art:pressed" : "art:button") + ":20x20" + kSigns[e / 2], &key, error) ||
          !bank.Add(key, 0, 0, error))
        return false;
    }
    if (!bank.Finish("mwsize.imb", items, error)) return false;
  }
  {
    BankWriter bank;
    const int kFront[6] = {0, 1, 3, 2, 0, 1};  // the tab of each frame, by position
    const ToolMark kMarks[4] = {ToolMark::Station, ToolMark::Engine, ToolMark::Company, ToolMark::Player};
    for (int f = 0; f < 6; ++f) {
      const ArtColour face = f >= 4 ? ArtHex(0x3a7a34) : ArtHex(0x8c5a2c);  // the sandbox's tabs are green
      if (!bank.Add(Quantised(TabRow(548, 24, kMarks, 4, kFront[f], face), palette), 0, 0, error)) return false;
    }
    if (!bank.Finish("mwtabs.imb", items, error)) return false;
  }
  {
    BankWriter bank;
    for (int e = 0; e < 3; ++e)
      if (!bank.Add(Quantised(InfoPanelLock(e), palette), 0, 0, error)) return false;
    if (!bank.Finish("mwlock.imb", items, error)) return false;
  }
  {
    // Undithered: the letters' strokes and the needle stay clean.
    const auto crisp = [&](const ArtImage& image) {
      Canvas c(image.width, image.height);
      c.pixels = ArtQuantise(image, palette);
      return c;
    };
    BankWriter bank;
    const char kPoints[4] = {'N', 'E', 'S', 'W'};
    const int kTurns[4] = {0, 3, 2, 1};
    for (int r = 0; r < 4; ++r) {
      if (!bank.Add(crisp(CompassRose(r)), 0, 0, error)) return false;
      for (int i = 0; i < 4; ++i)
        if (!bank.Add(crisp(CompassPoint(kPoints[(r + kTurns[i]) % 4], i == 0)), 0, 0, error)) return false;
    }
    if (!bank.Finish("mwcompas.imb", items, error)) return false;
  }
  return true;
}

// "brplyr01" .. "brplyr40": player n's portrait for the info panel's
// messages, framed in its lower right corner.
bool PanelPortraits(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  for (int n = 1; n <= 40; ++n) {
    BankWriter bank;
    Canvas frame(60, 68);
    frame.Panel(0, 0, 60, 68, Colour(6, 5, 1), Colour(3, 2, 0), 2);
    frame.Paste(Portrait(palette, n, 56, 64, false), 2, 2);
    if (!bank.Add(frame, 167, 137, error)) return false;
    char name[32];
    snprintf(name, sizeof name, "brplyr%02d.imb", n);
    if (!bank.Finish(name, items, error)) return false;
  }
  return true;
}


// The company book ("cdmisc.imb"): the page header (0), a ruled band of the
// pages' paper with a dark bottom row the width of a page's writing; a
// button plate up (1) and pressed (2), the dialogs' brass key, which the
// screens' big buttons wear too; and the book's cover with its five tabs
// (3..7), one frame per open tab, drawn at (160, 100) of the screen: a red
// leather board tooled in gilt, the paper and the leaves' edges of the two
// pages (275 x 490 at (56, 10) and (393, 10) on it) and the rounded spine between
// them; the tabs before the open one stand out of the book's left edge, the
// others out of its right edge, where the company screen's tab table puts
// their buttons.
bool CompanyBook(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter bank;
  {
    ArtImage paper(247, 30);
    PaintLedgerPaper(&paper, {0, 0, 247, 30}, 8, 6, -1, 0xcd01);
    Canvas header = Quantised(paper, palette);
    // Undithered, so that the page's bend shows in one colour along the row.
    header.Rect(0, 0, 247, 2, Colour(2, 1, 0));
    header.Rect(0, 28, 247, 2, Colour(1, 0, 0));  // the dark bottom row
    if (!bank.Add(header, 0, 0, error)) return false;
  }
  for (int pressed = 0; pressed < 2; ++pressed)
    if (!bank.Add(ButtonFace(palette, 110, 30, pressed), 0, 0, error)) return false;
  const ArtColour tabColours[5] = {ArtHex(0xf0a850), ArtHex(0xb0d858), ArtHex(0x88c0e0), ArtHex(0xe888c8), ArtHex(0xc8c8f0)};
  const ArtColour leather = ArtHex(0x7a2218);
  std::vector<Canvas> covers(5, Canvas(0, 0));
  ArtParallel(5, [&](int open) {
    ArtImage cover(712, 510);
    const auto tab = [&](int i, int reach) {
      const CompanyTabPlace& at = gCompanyTabTable[open][i];
      const BookBox box{at.x - 3 - 160 - reach, at.y - 5 - 100, 36 + reach, 88};
      PaintBookTab(&cover, box, tabColours[i], box.x < 356 ? 'l' : 'r', i == open);
    };
    for (int i = 0; i < 5; ++i)
      if (i != open) tab(i, 0);
    PaintBookBoard(&cover, {36, 2, 640, 506}, leather, 3, 0xcd10);
    PaintPageEdges(&cover, {56, 10, 275, 490}, 4, "ltb");
    PaintPageEdges(&cover, {393, 10, 275, 490}, 4, "rtb");
    PaintPaper(&cover, {56, 10, 275, 490}, ArtHex(0xf4eedc), 0xcd12);  // under the pages, as the player book's
    PaintPaper(&cover, {393, 10, 275, 490}, ArtHex(0xf4eedc), 0xcd13);
    PaintBookSpine(&cover, {331, 2, 62, 506}, leather * 0.8f, 0xcd11);
    // The open tab reaches over the cover to its page.
    tab(open, 12);
    covers[static_cast<size_t>(open)] = Quantised(cover, palette);
  });
  for (const Canvas& cover : covers)
    if (!bank.Add(cover, 0, 0, error)) return false;
  return bank.Finish("cdmisc.imb", items, error);
}

// Card k (0..3) of the four rows a list screen shows, w x 146: a panel of
// dark cloth of its own tint in a raised brass edge, for a train row with the
// rails its cars stand on along its top. The cards carry no picture well:
// a card's name starts over its picture's column, and a row without a
// picture would leave the well empty; the logos and portraits bring their
// own rims.
Canvas ListCard(const ArtPalette& palette, int k, int w, bool rails) {
  constexpr int kH = 146;
  const u8 tints[4] = {Colour(1, 1, 2), Colour(1, 2, 1), Colour(2, 1, 1), Colour(1, 2, 2)};
  const ArtColour cloth = palette.Colour(tints[k]), brass = ArtHex(0xd8b048);
  const ArtField weave(0xca4d + static_cast<u32>(k), 128, 16, 3, 0.55f);
  ArtImage image(w, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, kH - 1 - y});
      // The weave only lightens the tint: no dithered pixel of the cloth turns
      // near black, which is the cars' wheels' colour on a train row.
      const float grain = 1.f + 0.3f * weave.At(x, y * 2) + 0.06f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 7);
      ArtColour c = cloth * grain;
      if (d < 3) c = d == 0 ? brass * 0.4f : d == 2 ? brass : (x <= d || y <= d) ? ArtHex(0xdadaaa) : brass * 0.6f;  // the raised edge
      image.Put(x, y, c);
    }
  if (rails) {  // the cars' wheels rest on the rails 35 pixels into the row
    for (int x = 10; x < w - 100; x += 12)
      for (int y = 37; y < 39; ++y)
        for (int dx = 0; dx < 6; ++dx) image.Put(x + dx, y, ArtHex(0x6a4a2a));  // sleepers
    for (int x = 6; x < w - 94; ++x) image.Put(x, 35, ArtHex(0xd8dce0)), image.Put(x, 36, ArtHex(0x8a8680));
  }
  Canvas card(w, kH);
  card.pixels = ArtQuantiseDithered(image, palette);
  return card;
}

// The year-end book ("yearend.imb"): 0..4 the book with page 0..4 open,
// 532 x 500: a red leather board tooled in gilt and its four tabs standing
// out of the right edge where the year-end tab table puts them on that page
// (the open page's bright and edged in gilt, the others darker), and on the
// cover (0) a raised plate with a box for the year and one for the title,
// an engine seen head on between them in gilt; 5 the paper leaf of the
// pages 1 to 4, ruled under the title; 6 and 7 the leaves' edges along the
// book's foot with the red ribbon out at the left or the right; 8 the wax
// seal that closes the book.
bool YearEndBook(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const ArtColour leather = ArtHex(0x6a1c14), ribbon = ArtHex(0xb01818);
  const ArtColour tabColours[YEAR_END_TABS] = {ArtHex(0xf0a850), ArtHex(0xb0d858), ArtHex(0x88c0e0), ArtHex(0xe888c8)};
  std::vector<Canvas> books(YEAR_END_PAGES, Canvas(0, 0));
  ArtParallel(YEAR_END_PAGES, [&](int page) {
    ArtImage book(532, 500);
    // The open page's tab lies over the board's edge, the others under it.
    const auto tab = [&](int i) {
      const YearEndTabPlace& at = gYearEndTabTable[page][i];
      const bool open = page == i + 1;
      PaintBookTab(&book, {at.x - (open ? 6 : 0), at.y, 36 + (open ? 6 : 0), 88}, tabColours[i], 'r', open);
    };
    for (int i = 0; i < YEAR_END_TABS; ++i)
      if (page != i + 1) tab(i);
    PaintBookBoard(&book, {0, 0, 490, 500}, leather, 8, 0x9e01);
    if (page > 0) tab(page - 1);
    if (page == 0) {
      // The title plate: the year in its upper box, the title in its lower one.
      PaintBookBoard(&book, {55, 100, 320, 230}, leather * 1.2f, 4, 0x9e02);
      PaintBookBoard(&book, {160, 119, 110, 40}, leather * 0.75f, 0, 0x9e03);
      PaintBookBoard(&book, {60, 262, 310, 60}, leather * 0.75f, 0, 0x9e04);
      for (const BookBox& b : {BookBox{160, 119, 110, 40}, BookBox{60, 262, 310, 60}}) {
        PaintGilt(&book, {b.x, b.y, b.w, 1});
        PaintGilt(&book, {b.x, b.y + b.h - 1, b.w, 1});
        PaintGilt(&book, {b.x, b.y, 1, b.h});
        PaintGilt(&book, {b.x + b.w - 1, b.y, 1, b.h});
      }
      // An engine seen head on: chimney, smokebox door with its handle and
      // hinge straps, lamp, and the buffer beam with two buffers.
      PaintGiltShape(&book, {160, 160, 112, 98}, [](int x, int y) {
        const auto in = [x, y](float cx, float cy, float r) { return std::hypot(x - cx, y - cy) <= r; };
        const bool chimney = (x >= 205 && x < 225 && y >= 166 && y < 180) || (x >= 201 && x < 229 && y >= 164 && y < 168);
        const float r = std::hypot(x - 215.f, y - 208.f);
        const bool smokebox = (r <= 32 && r > 27) || (r <= 21 && !(y >= 206 && y < 209 && x > 196 && x < 234));
        const bool straps = (y == 200 || y == 214) && x > 196 && x < 226;
        return chimney || smokebox || straps || in(215.f, 236.f, 5.f) || (x >= 170 && x < 260 && y >= 244 && y < 252) ||
               in(170.f, 248.f, 6.f) || in(260.f, 248.f, 6.f);
      });
    }
    books[static_cast<size_t>(page)] = Quantised(book, palette);
  });
  BankWriter bank;
  for (const Canvas& book : books)
    if (!bank.Add(book, 0, 0, error)) return false;
  ArtImage leaf(484, 484);
  PaintPaper(&leaf, {0, 0, 484, 484}, ArtHex(0xfbf8ee), 0x9e05);
  for (int y = 0; y < 484; ++y)  // the leaves beneath show at its right edge
    for (int x = 478; x < 484; ++x) leaf.At(x, y) = leaf.At(x, y) * (1.f - 0.05f * (x - 477));
  for (int x = 40; x < 440; ++x)
    for (int y = 37; y < 39; ++y) leaf.At(x, y) = ArtHex(0x4a2a14);  // under the page's title
  if (!bank.Add(Quantised(leaf, palette), 0, 0, error)) return false;
  for (int odd = 0; odd < 2; ++odd) {
    ArtImage edges(484, 12);
    PaintPageEdges(&edges, {0, -1, 484, 1}, 12, "b");
    PaintRibbon(&edges, {odd ? 400 : 60, 0, 10, 12}, ribbon, 4);
    if (!bank.Add(Quantised(edges, palette), 0, 0, error)) return false;
  }
  ArtImage seal(34, 34);
  PaintSeal(&seal, {0, 0, 34, 34}, ArtHex(0xa01810));
  if (!bank.Add(Quantised(seal, palette), 0, 0, error)) return false;
  return bank.Finish("yearend.imb", items, error);
}

// The list screens' cards ("listcard.imb"): two spare plates (0, 1), the
// dialogs' brass key up and pressed, and the four card backgrounds (2..5).
bool ListCards(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter bank;
  for (const char* piece : {"art:button:110x30", "art:pressed:110x30"}) {
    Canvas plate(1, 1);
    if (!DialogPiece(palette, piece, &plate, error) || !bank.Add(plate, 0, 0, error)) return false;
  }
  for (int k = 0; k < 4; ++k)
    if (!bank.Add(ListCard(palette, k, 920, false), 0, 0, error)) return false;
  return bank.Finish("listcard.imb", items, error);
}

// The large portrait of the player book: 290 x 260, drawn at (9, 45) of
// the left page, so that the name's box below it shares its middle.
constexpr int PLAYER_PORTRAIT_WIDTH = 290, PLAYER_PORTRAIT_HEIGHT = 260;
bool PlayerBook(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error);

// The screens' smaller banks. "mainmisc.imb": the main view's frame strip
// (0), the date and money plate (1) and the list panel's plates (2..4).
// "brbase.imb": the info panel's base and resting page. "cdmisc.imb" and
// "listcard.imb": CompanyBook and ListCards; the player book's banks: PlayerBook.
bool ScreenPlates(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  {
    BankWriter bank;
    // Oak, lighter than the panels' walnut: the date and the company's cash
    // are written in dark ink on it, the player's own cash in a light one.
    ArtImage strip = WoodPlate(1024, 8), field = WoodPlate(196, 22, ArtHex(0xa07040));
    BrassFrame(&strip, 1);
    BrassFrame(&field, 2);
    if (!bank.Add(Quantised(strip, palette), 0, 0, error) || !bank.Add(Quantised(field, palette), 0, 0, error)) return false;
    if (!ListPanelPlates(palette, &bank, error) || !bank.Finish("mainmisc.imb", items, error)) return false;
  }
  if (!InfoPanelBases(palette, items, error)) return false;
  if (!CompanyBook(palette, items, error) || !ListCards(palette, items, error)) return false;
  return PlayerBook(palette, items, error);
}

// The player book ("playrdtl.imb"): a button plate up (0) and pressed (1)
// and a spare (2), the dialogs' brass keys; the gilt moulding laid over the
// large portrait (3); the book's cover under the two pages (4), blue leather
// tooled in gilt with the paper and the leaves' edges of the pages (308 x
// 500 at (24, 16) and (348, 16) on it) and the spine between them; and the silk
// bookmark of the first spread (5). "bigp01" .. "bigp40": the large
// portraits, face k of the small ones drawn big. "edextra.imb": the gilt
// frame around the profile's biography.
bool PlayerBook(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  {
    BankWriter bank;
    for (int k = 0; k < 3; ++k)
      if (!bank.Add(ButtonFace(palette, 120, 32, k == 1), 0, 0, error)) return false;
    ArtImage frame(PLAYER_PORTRAIT_WIDTH, PLAYER_PORTRAIT_HEIGHT);
    PaintGiltFrame(&frame, {0, 0, PLAYER_PORTRAIT_WIDTH, PLAYER_PORTRAIT_HEIGHT}, 8);  // the portrait shows through
    if (!bank.Add(Quantised(frame, palette), 0, 0, error)) return false;
    const ArtColour leather = ArtHex(0x1c3468);
    ArtImage cover(680, 536);
    PaintBookBoard(&cover, {0, 0, 680, 536}, leather, 4, 0xb001);
    PaintPageEdges(&cover, {24, 16, 308, 500}, 5, "ltb");
    PaintPageEdges(&cover, {348, 16, 308, 500}, 5, "rtb");
    // The paper of the pages: at 256 colours the game lays them on keyed,
    // their white clear, so the book's own paper shows under the writing.
    PaintPaper(&cover, {24, 16, 308, 500}, ArtHex(0xf4eedc), 0xb003);
    PaintPaper(&cover, {348, 16, 308, 500}, ArtHex(0xf4eedc), 0xb004);
    PaintBookSpine(&cover, {326, 0, 28, 536}, leather * 0.8f, 0xb002);
    if (!bank.Add(Quantised(cover, palette), 0, 0, error)) return false;
    ArtImage ribbon(12, 120);
    PaintRibbon(&ribbon, {0, 0, 12, 120}, ArtHex(0xb01818), 10);
    if (!bank.Add(Quantised(ribbon, palette), 0, 0, error)) return false;
    if (!bank.Finish("playrdtl.imb", items, error)) return false;
  }
  std::vector<Canvas> faces(40, Canvas(0, 0));
  ArtParallel(40, [&](int k) {
    faces[static_cast<size_t>(k)] = Portrait(palette, k + 1, PLAYER_PORTRAIT_WIDTH, PLAYER_PORTRAIT_HEIGHT, false);
  });
  for (int n = 1; n <= 40; ++n) {
    BankWriter bank;
    char name[24];
    snprintf(name, sizeof name, "bigp%02d.imb", n);
    if (!bank.Add(faces[static_cast<size_t>(n - 1)], 0, 0, error) || !bank.Finish(name, items, error)) return false;
  }
  BankWriter extra;
  ArtImage biography(337, 127);
  PaintGiltFrame(&biography, {0, 0, 337, 127}, 4);  // the text shows through
  return extra.Add(Quantised(biography, palette), 0, 0, error) && extra.Finish("edextra.imb", items, error);
}




// The setup screen's landscape: sky, hills, a river, fields, a station and a
// train on the line across the middle, telegraph poles beside it.
constexpr int kSceneryHeight = 576;
// The setup screen's landscape behind the line, painted with the picture
// kit: a sky that pales towards the horizon, a glowing sun, clouds lit from
// above, hazy far hills and nearer ones shaded by their slope, fields of
// furrows and hedges in the valley, and a river that catches the sky.
// Its rows start `top` pixels above the valley's picture (the sky goes on
// up behind the menu's buttons).
ArtImage SetupLandscape(int w, int h, int top) {
  ArtImage image(w, h);
  const ArtField noise(0x5e7a, 256, 8, 4, 0.5f), fine(0x77c1, 64, 8, 3, 0.6f);
  const auto farHill = [](float x) { return 200.f - 36.f * std::sin(x / 90.f) - 16.f * std::sin(x / 31.f); };
  const auto nearHill = [](float x) { return 262.f - 26.f * std::sin(x / 140.f + 1.f) - 6.f * std::sin(x / 23.f); };
  const auto river = [](float y) { return 300.f + 60.f * std::sin(y / 25.f) + 25.f; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y - top);
      const float n = noise.At(x, y), f = fine.At(x, y);
      ArtColour c;
      if (fy < farHill(fx)) {
        c = ArtMix(ArtHex(0x3c78d8), ArtHex(0xb8d8f0), ArtClamp01(fy / 220.f));
        const float sun = std::hypot(fx - 795.f, fy - 75.f);
        c = ArtMix(c, ArtHex(0xfff0b0), ArtClamp01(1.2f - sun / 60.f) * 0.8f);
        if (sun < 34) c = ArtMix(ArtHex(0xffe060), ArtHex(0xfff8d0), ArtClamp01(1 - sun / 34.f));
        // Clouds: soft heaps of noise in bands, white on top and grey below.
        for (int k = 0; k < 5; ++k) {
          const float cx = 150.f + k * 190.f, cy = 70.f + (k % 2) * 30.f;
          const float d = std::hypot((fx - cx) / 80.f, (fy - cy) / 22.f) - 0.5f * noise.At(x * 2, y * 3);
          if (d < 0.75f) c = ArtMix(c, ArtMix(ArtHex(0xffffff), ArtHex(0xa8b0c0), ArtClamp01((fy - cy + 14) / 30.f)),
                                    ArtClamp01((0.75f - d) * 6.f));
        }
      } else if (fy < nearHill(fx)) {
        const float slope = farHill(fx + 1) - farHill(fx - 1);
        c = ArtMix(ArtHex(0x3a6a50), ArtHex(0x8aa8a8), 0.35f) * (0.9f + 0.12f * slope + 0.2f * (n - 0.5f));
      } else {
        const float slope = nearHill(fx + 1) - nearHill(fx - 1);
        const float depth = ArtClamp01((fy - 260.f) / 260.f);
        c = ArtMix(ArtHex(0x4a8a2a), ArtHex(0x5aa030), depth) * (0.9f + 0.1f * slope + 0.35f * (n - 0.5f) + 0.15f * (f - 0.5f));
        // Fields on the valley floor: strips of furrows between hedges.
        if (fy > 296 && fy < 352) {
          const int field = static_cast<int>((fx + 13.f * std::sin(fy / 17.f)) / 150.f);
          const float inX = std::fmod(fx + 13.f * std::sin(fy / 17.f), 150.f);
          if (inX > 14.f) {
            const ArtColour crop = field % 3 == 0 ? ArtHex(0xc8b040) : field % 3 == 1 ? ArtHex(0x78a030) : ArtHex(0x8a6a3a);
            const float furrow = 0.88f + 0.12f * std::sin((fx + fy * 2.5f) * 0.9f);
            c = crop * (furrow + 0.2f * (f - 0.5f));
          } else {
            c = ArtHex(0x2a5a1a) * (0.8f + 0.4f * f);  // a hedge
          }
        }
        const float r = std::fabs(fx - river(fy));
        if (fy > 410 && r < 25.f + (fy - 410.f) * 0.12f) {
          const float edge = r / (25.f + (fy - 410.f) * 0.12f);
          c = ArtMix(ArtMix(ArtHex(0x2a5ab0), ArtHex(0x9ac0e8), 0.3f + 0.5f * f), ArtHex(0x5a4a2a), ArtSmoothStep(0.8f, 1.f, edge));
        }
      }
      image.Put(x, y, c);
    }
  return image;
}

Canvas SetupScenery(const ArtPalette& palette) {
  constexpr int w = 1000, h = 520;
  // The line runs 392 rows into the valley's picture; the sky goes on
  // above, behind the row of buttons under the menu.
  ArtImage landscape = SetupLandscape(w, kSceneryHeight, kSceneryHeight - h);
  PaintSetupRailway(&landscape, kSceneryHeight - h + 392, 3, 3);
  return Quantised(landscape, palette);
}

// A campaign's picture, 268 x 200: a view of its panorama, the first the
// viaduct by day, the second the town's station at dusk.
Canvas CampaignPicture(const GroundFields& fields, const ArtPalette& palette, int second) {
  constexpr int w = 268, h = 200;
  const ArtImage panorama = CampaignPanorama(fields, second != 0, false);
  const int left = second ? 2440 : 1150, top = 270;
  ArtImage view(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) view.Put(x, y, panorama.colour[static_cast<size_t>((top + y) * panorama.width + left + x)]);
  return Quantised(view, palette);
}

// "setupb.imb", the setup screen's pictures: 0 the main menu's strip, 1 a
// panel, 2 the title band, 3 and 4 the menu buttons (up, pressed), 5 the
// second row's strip, 6 and 7 its buttons, 8 the landscape, 9 the bottom
// strip, 10 and 11 small buttons, 12 the game page, 13 the chat strip, 14 and
// 15 the preset buttons, 16 the lamp of the chosen preset, 17 a spare, 18 and
// 19 the start button, 20 a row's plate, 21 and 22 the two campaigns'
// pictures, 23 a divider, 24 the hint's plate, 25 the plate beside the seat
// list, 26 the difficulty block, 27 the rating's plate, 28 a cogwheel.
// "setupsl.imb", the seat list's: 0..5 its scroll bar (arrows, track, thumb),
// 14 a computer, 15 a person, 22 and 23 the ready mark (off, on), 26..28 the
// chosen file: here, not yet known, missing; the other entries are spares.
bool SetupScreenBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const u8 wood = Colour(3, 2, 0), slate = Colour(1, 2, 2), deep = Colour(1, 1, 1);
  // The wood is not dithered: a dithered light pixel would stand out like ink.
  auto plate = [&](int w, int h, u8 fill, int edge) {
    const ArtImage painted = SetupPlate(w, h, palette.Colour(fill), fill == wood, edge);
    return fill == wood ? Crisp(painted, palette) : Quantised(painted, palette);
  };
  std::vector<Canvas> setup;
  setup.push_back(plate(1000, 52, wood, 3));
  setup.push_back(plate(488, 408, slate, 3));
  setup.push_back(plate(1000, 48, wood, 3));
  setup.push_back(ButtonFace(palette, 160, 36, false));
  setup.push_back(ButtonFace(palette, 160, 36, true));
  setup.push_back(plate(1000, 44, deep, 2));
  setup.push_back(ButtonFace(palette, 180, 32, false));
  setup.push_back(ButtonFace(palette, 180, 32, true));
  setup.push_back(SetupScenery(palette));
  setup.push_back(plate(1000, 56, wood, 3));
  setup.push_back(ButtonFace(palette, 100, 28, false));
  setup.push_back(ButtonFace(palette, 100, 28, true));
  setup.push_back(plate(488, 518, slate, 3));
  setup.push_back(plate(488, 104, deep, 2));
  setup.push_back(ButtonFace(palette, 90, 28, false));
  setup.push_back(ButtonFace(palette, 90, 28, true));
  // The chosen preset's lamp, lit; the spare beside it the same lamp out.
  for (const char* lamp : {"art:lamp:12x12:lit", "art:lamp:12x12"}) {
    setup.emplace_back(1, 1);
    if (!DialogPiece(palette, lamp, &setup.back(), error)) return false;
  }
  setup.push_back(ButtonFace(palette, 120, 44, false));
  setup.push_back(ButtonFace(palette, 120, 44, true));
  setup.push_back(plate(476, 34, deep, 1));
  const GroundFields fields;
  setup.push_back(CampaignPicture(fields, palette, 0));
  setup.push_back(CampaignPicture(fields, palette, 1));
  setup.emplace_back(1, 1);
  if (!DialogPiece(palette, "art:rule:476x4", &setup.back(), error)) return false;  // the divider
  setup.push_back(plate(352, 34, deep, 1));
  setup.push_back(plate(150, 142, deep, 2));
  setup.push_back(plate(476, 112, Colour(1, 1, 2), 2));
  setup.push_back(plate(150, 24, deep, 1));
  setup.push_back(Crisp(Cogwheel(20), palette));
  BankWriter setupBank;
  for (const Canvas& c : setup)
    if (!setupBank.Add(c, 0, 0, error)) return false;
  if (!setupBank.Finish("setupb.imb", items, error)) return false;

  // The seat list's bank.
  std::vector<Canvas> seats(29, Canvas(1, 1, deep));
  // The scroll bar in the dialogs' brass: keys up and pressed, the groove
  // and its knob; the ready mark is the dialogs' tick box.
  static const char* const kSeatPieces[] = {"art:button:16x16:up",   "art:pressed:16x16:up", "art:button:16x16:down",
                                            "art:pressed:16x16:down", "art:track:16x86",      "art:knob:16x20"};
  for (size_t k = 0; k < std::size(kSeatPieces); ++k)
    if (!DialogPiece(palette, kSeatPieces[k], &seats[k], error)) return false;
  // A row draws these 21 pixels before the chosen file's status.
  seats[14] = Crisp(SeatComputer(21, 20), palette);
  seats[15] = Crisp(SeatPerson(21, 20), palette);
  // The ready mark stands 263 pixels into a 276-pixel row: 13 wide at most.
  if (!DialogPiece(palette, "art:tick:13x13", &seats[22], error) || !DialogPiece(palette, "art:tick:13x13:on", &seats[23], error))
    return false;
  // The row draws the player's name 12 pixels after the paper's left edge.
  for (int mark = 0; mark < 3; ++mark) seats[static_cast<size_t>(26 + mark)] = Crisp(FileSheet(12, 16, mark), palette);
  BankWriter seatBank;
  for (const Canvas& c : seats)
    if (!seatBank.Add(c, 0, 0, error)) return false;
  return seatBank.Finish("setupsl.imb", items, error);
}

// "bpbuildi.imb": entry i is the 160 x 84 icon of the building types whose
// icon is i.
// The icon of building type `type` (-1: none names the icon), 160 x 84: the
// building as the map shows it, its scene drawn as large as the icon holds,
// standing on a patch of grass under the sky; without a type the grass and sky.
Canvas BuildingTypeIcon(const GroundFields& fields, int type, const ArtPalette& palette) {
  constexpr int kW = 160, kH = 84, kGround = 60;
  ArtImage image(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      image.Put(x, y, y < kGround - 14 ? ArtMix(ArtHex(0x4a80d0), ArtHex(0xc8e0f0), y / (kGround - 14.f))
                                       : fields.Plain(3, x % kGroundTexels, y % kGroundTexels) *
                                             (0.8f + 0.3f * ArtClamp01((y - kGround + 14) / 20.f)));
  if (type >= 0) {
    const ArtScene scene = BuildingScene(type, 0).scene;
    ArtPicture drawn = scene.Picture(0);
    const float k = std::min({2.f, (kW - 8.f) / drawn.image.width, (kH - 6.f) / drawn.image.height});
    if (k < 0.98f || k > 1.02f) drawn = scene.Scaled(k).Picture(0);
    const int left = (kW - drawn.image.width) / 2, top = kH - 4 - drawn.image.height;
    for (int y = 0; y < drawn.image.height; ++y)
      for (int x = 0; x < drawn.image.width; ++x) {
        const float cover = drawn.image.Cover(x, y);
        if (cover <= 0.f || left + x < 0 || top + y < 0 || left + x >= kW || top + y >= kH) continue;
        ArtColour& under = image.At(left + x, top + y);
        under = ArtMix(under, drawn.image.At(x, y), cover);
      }
  }
  for (int y = 0; y < kH; ++y)  // a thin dark rim
    for (int x = 0; x < kW; ++x)
      if (std::min({x, y, kW - 1 - x, kH - 1 - y}) == 0) image.At(x, y) = ArtHex(0x2a2418);
  return Quantised(image, palette);
}

bool BuildingIcons(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  int last = 0;
  for (const BuildingType& t : kBuildingTypesSource) last = std::max(last, static_cast<int>(t.icon));
  std::vector<Canvas> icons(static_cast<size_t>(last + 1), Canvas(0, 0));
  const GroundFields fields;
  ArtParallel(last + 1, [&](int i) {
    int type = -1;
    for (int t = 0; t < kBuildingTypeCount && type < 0; ++t)
      if (kBuildingTypesSource[t].icon == i) type = t;
    icons[static_cast<size_t>(i)] = BuildingTypeIcon(fields, type, palette);
  });
  BankWriter bank;
  for (const Canvas& icon : icons)
    if (!bank.Add(icon, 0, 0, error)) return false;
  return bank.Finish("bpbuildi.imb", items, error);
}

// The station improvements dialog's pictures: each improvement as the thing
// it is, in its setting, the size of the well that frames it.
constexpr int kImproveW = 352, kImproveH = 200;

// "buildbuy.imb": the tick box off (0) and on (1), both lit (2, 3), the
// window's panel (4), the list's well (5), the frame of the picture (the
// ground and track an engine for sale stands on) and the description (6)
// and the buttons (7 up, 8 pressed), and the improvements dialog's
// description well with the brass frame round its picture (9), in the
// dialogs' style.
// "bm<code>.imb": entry 0 the picture of each improvement that can be offered.
bool ImprovementBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  std::vector<Canvas> pieces;
  for (const char* box : {"art:tick:15x16", "art:tick:15x16:on", "art:tick:15x16:lit", "art:tick:15x16:on:lit"}) {
    Canvas c(0, 0);
    if (!DialogPiece(palette, box, &c, error)) return false;
    pieces.push_back(c);
  }
  // The description's well holds the improvement's picture in a brass frame.
  Canvas panel(0, 0), well(0, 0), frame(0, 0), hollow(0, 0), up(0, 0), pressed(0, 0);
  if (!DialogPiece(palette, "art:panel:760x570", &panel, error) ||
      !DialogPiece(palette, "art:well:300x446", &well, error) ||
      !DialogPiece(palette, "art:well:404x550", &frame, error) ||
      !DialogPiece(palette, "art:hollow:301x161", &hollow, error) ||
      !DialogPiece(palette, "art:button:120x36", &up, error) || !DialogPiece(palette, "art:pressed:120x36", &pressed, error))
    return false;
  // In the buy train dialog the engine for sale stands on a line of track
  // in the frame, its rails meeting the engine's wheels 208 rows down and
  // 285 across. The dialog dims its 293 x 153 picture box, 64 rows down
  // and 55 across: the frame holds just that box, so no undimmed ground
  // shows round it.
  frame.Paste(Quantised(EngineStand(293, 153, 285 - 55, 208 - 64), palette), 55, 64);
  frame.Paste(hollow, 51, 60);
  // The improvements dialog shows its picture (kImproveW x kImproveH) 26
  // across and 14 down in the same well and writes its name 220 down: the
  // frame lies just round the picture (its inner line under the picture's
  // edge), clear of the name.
  Canvas described(0, 0), rim(0, 0);
  if (!DialogPiece(palette, "art:well:404x550", &described, error) ||
      !DialogPiece(palette, "art:hollow:" + std::to_string(kImproveW + 6) + "x" + std::to_string(kImproveH + 6), &rim, error))
    return false;
  described.Paste(rim, 26 - 3, 14 - 3);
  for (Canvas* piece : {&panel, &well, &frame, &up, &pressed, &described}) pieces.push_back(*piece);
  BankWriter bank;
  for (const Canvas& c : pieces)
    if (!bank.Add(c, 0, 0, error)) return false;
  if (!bank.Finish("buildbuy.imb", items, error)) return false;
  const GroundFields fields;
  std::vector<Canvas> pictures(kStationImprovementTypeCount, Canvas(0, 0));
  ArtParallel(kStationImprovementTypeCount, [&](int n) {
    if (!gStationImprovementTypes[n].enabled) return;
    Canvas& c = pictures[static_cast<size_t>(n)];
    c = Canvas(kImproveW, kImproveH);
    c.pixels = ArtQuantiseDithered(StationImprovementOffer(fields, n, kImproveW, kImproveH), palette);
  });
  for (int n = 0; n < kStationImprovementTypeCount; ++n) {
    if (!gStationImprovementTypes[n].enabled) continue;
    BankWriter picture;
    if (!picture.Add(pictures[static_cast<size_t>(n)], 0, 0, error) ||
        !picture.Finish("bm" + std::string(gStationImprovementTypes[n].code) + ".imb", items, error))
      return false;
  }
  return true;
}

// The station detail screen's picture, (0, 0)-(1023, 568): "sdmbkg1" ..
// "sdmbkg13" the landscape of each station kind (its sky, ranges, hills
// and ground painted as what surrounds such a station), and the 47 layers
// "SD<letter><code>.imb", each a transparent picture of the whole area
// with its one improvement standing in that landscape (see
// sample_station_layers.h).
constexpr int kPictureW = 1024, kPictureH = 569, kHorizon = 300;

// The screen's frame and title band ("screenbg" frame 2) stay in sight: the
// picture keeps to the framed area inside them.
constexpr int kScreenInnerTop = 74;
void KeepInsideScreenFrame(Canvas& c) {
  constexpr int kInnerLeft = 14, kInnerRight = 1010, kInnerTop = kScreenInnerTop;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (x < kInnerLeft || x >= kInnerRight || y < kInnerTop) c.Set(x, y, 0);
}

bool StationBackgrounds(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const GroundFields fields;
  std::vector<Canvas> pictures(13, Canvas(kPictureW, kPictureH));
  ArtParallel(13, [&](int kind) {
    pictures[static_cast<size_t>(kind)].pixels =
        ArtQuantiseDithered(StationLandscape(fields, kind, kPictureW, kPictureH, kHorizon, kScreenInnerTop), palette);
    KeepInsideScreenFrame(pictures[static_cast<size_t>(kind)]);
  });
  for (int kind = 0; kind < 13; ++kind) {
    BankWriter bank;
    if (!bank.Add(pictures[static_cast<size_t>(kind)], 0, 0, error) ||
        !bank.Finish("sdmbkg" + std::to_string(kind + 1) + ".imb", items, error))
      return false;
  }
  return true;
}

bool StationLayers(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  std::vector<std::string> names;  // one bank per style letter a bit uses
  std::vector<int> bits;
  for (int bit = 0; bit < SD_LAYER_COUNT; ++bit) {
    std::set<std::string> letters;
    for (int style = 0; style < 6; ++style) letters.insert(StationLayerBankName(bit, style));
    for (const std::string& name : letters) names.push_back(name), bits.push_back(bit);
  }
  std::vector<Canvas> pictures(names.size(), Canvas(kPictureW, kPictureH));
  ArtParallel(static_cast<int>(names.size()), [&](int k) {
    const size_t n = static_cast<size_t>(k);
    pictures[n].pixels = ArtQuantiseDithered(StationLayerPicture(bits[n], names[n][2], kPictureW, kPictureH, kHorizon), palette);
    KeepInsideScreenFrame(pictures[n]);
  });
  for (size_t n = 0; n < names.size(); ++n) {
    BankWriter bank;
    if (!bank.Add(pictures[n], 0, 0, error) || !bank.Finish(names[n], items, error)) return false;
  }
  return true;
}


// The backdrop of the engine and car sheet ("carbkg.imb" 0): a meadow with
// a ballasted line that climbs from the lower right corner at the slope
// the sheet lays its pictures along, through the point their wheels stand
// on (213, 128), over the meadow's brow towards hills under the sky.
bool CarBackdrop(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter bank;
  if (!bank.Add(Quantised(SheetBackdrop(208, 125, 213, 128), palette), 0, 0, error)) return false;
  return bank.Finish("carbkg.imb", items, error);
}

// ---- The train screens ----

// "trndbut.imb": 6 and 7 the radio button off and on, 8 and 9 the page
// switch (the stop list's page, the stop's cars page): a key with an
// engine and its cars on it, up and then sunk while the cars page shows;
// 10 and 11 a row button up and pressed, 12 and 13 the newer-year arrow
// (left), 14 and 15 the older-year arrow (right), up and pressed; the rest
// plain keys. The keys are the dialogs' brass keys, the radio button their
// signal lamp, dark or lit.
bool TrainButton(const ArtPalette& palette, int n, Canvas* c, std::string* error) {
  if (n == 6 || n == 7) return DialogPiece(palette, n == 7 ? "art:lamp:20x20:lit" : "art:lamp:20x20", c, error);
  if (n == 8 || n == 9) {
    ArtImage key = PaintDialogKey(40, 28, n == 9);
    const int shift = n == 9 ? 1 : 0;  // the mark sinks with the face
    LayToolMark(&key, TabPicture(ToolMark::Engine, 30, 16), 5 + shift, 6 + shift);
    *c = Crisp(key, palette);
    return true;
  }
  const bool pressed = n % 2 == 1 && n >= 8;
  std::string size = "40x20", sign;
  if (n >= 12) size = "24x20", sign = n < 14 ? ":left" : ":right";
  else if (n >= 10) size = "60x25";
  else if (n >= 8) size = "40x28";
  return DialogPiece(palette, std::string("art:") + (pressed ? "pressed:" : "button:") + size + sign, c, error);
}

// The cab pictures of the engines' power kinds ("td_steam" .. "td_elect":
// the back plate, the lower panel, the front window; see CabPart) and their
// gauges ("tds_" .. "tde_": the oil and sand dials, the throttle and its
// lamps), each of ten frames. The throttle's frames stand over the
// rectangle where the screen takes the speed lever's drags (a steam
// regulator upright at (445, 7), the diesel's and electric's handles
// sliding at (92, 224) and (85, 210)), and the steam lamps left of the
// lever's rack, both moved from where the layout puts their pictures.
bool TrainScreenBanks(const ArtPalette& palette, Lettering& lettering, std::vector<SampleItem>* items,
                      std::string* error) {
  constexpr int kGaugeFrames = 10;
  constexpr int kThrottleX = 30, kThrottleY = 140, kLampsX = 300, kLampsY = 140;  // the layout's places
  const GroundFields fields;
  for (int kind = 0; kind < TD_POWER_KINDS; ++kind) {
    const PowerKindLook& look = kPowerKindLooks[kind];
    const LeverRect& lever = gSpeedLeverRects[kind];
    BankWriter cab, oil, sand, throttle, lamps;
    for (int part = 0; part < 3; ++part) {
      ArtImage picture = CabPart(fields, kind, part);
      if ((part == 2 && !LetterCabPlate(&picture, kind, lettering, error)) ||
          !cab.Add(Quantised(picture, palette), 0, 0, error))
        return false;
    }
    for (int f = 0; f < kGaugeFrames; ++f)
      if (!oil.Add(Quantised(CabDial(kind, f, kGaugeFrames, ArtHex(0x5a3a1a)), palette), 0, 0, error) ||
          !sand.Add(Quantised(CabDial(kind, f, kGaugeFrames, ArtHex(0xd8b040)), palette), 0, 0, error) ||
          !throttle.Add(Quantised(CabThrottle(kind, f, kGaugeFrames, lever.w, lever.h), palette),
                        lever.x - kThrottleX, lever.y - kThrottleY, error) ||
          !lamps.Add(Quantised(CabLamps(f, ArtHex(kind == 0 ? 0xffb040 : 0x5af04a)), palette),
                     kind == 0 ? kThrottleX - kLampsX : 0, kind == 0 ? kThrottleY - kLampsY : 0, error))
        return false;
    if (!cab.Finish(look.background, items, error) || !oil.Finish(look.oil, items, error) ||
        !sand.Finish(look.sand, items, error) || !throttle.Finish(look.throttle, items, error) ||
        !lamps.Finish(look.throttleDisplay, items, error))
      return false;
  }
  BankWriter buttons;
  for (int n = 0; n < 16; ++n) {
    Canvas c(0, 0);
    if (!TrainButton(palette, n, &c, error) || !buttons.Add(c, 0, 0, error)) return false;
  }
  if (!buttons.Finish("trndbut.imb", items, error)) return false;
  // "trainlst.imb": 2..5 the cards of the train list's rows, as wide as a
  // train row; 6 the frame around a row's sell and replace buttons.
  BankWriter frames;
  for (int n = 0; n < 7; ++n) {
    Canvas c(n == 6 ? 70 : 10, n == 6 ? 72 : 10);
    if (n == 6) c.Panel(0, 0, 70, 72, Colour(2, 1, 0), Colour(5, 4, 1), 3);
    else if (n >= 2) c = ListCard(palette, n - 2, 973, true);
    else c.Panel(0, 0, 10, 10, Colour(2, 1, 0), Colour(5, 4, 1), 1);
    if (!frames.Add(c, 0, 0, error)) return false;
  }
  return frames.Finish("trainlst.imb", items, error);
}
}  // namespace

// screenbanks: every bank of the game screens that the sample makes in code.
// Its banks are quick to make: it makes them here and leaves no work.
// The stock market's ledger ("stockdtl.imb"): a plate for the pressed
// pictures (0), a button up (1) and pressed (2); the open ledger (3, 4),
// 597 x 466, its ruled paper page 573 x 450 at (12, 8) on a green cloth
// board, with the front tab's colour joining the page's foot under the
// players' tab (3) or the companies' tab (4); the two tabs (5 players, 6
// companies), 88 x 28; the red silk bookmark of the player page (7); the
// gilt frame around the shown player's portrait (8), which lies under the
// portrait, round a dark green velvet mount that shows when there is none;
// the desk left of the ledger (9): green leather in its walnut frame
// under the railway's winged wheel, a share certificate and two trays, of
// bank notes and of coins; and the desk's front below the ledger (10),
// 967 x 118, the same leather with the day's ticker tape across it and an
// inkwell with its pen.
bool StockMarketBook(const ArtPalette& palette, Lettering& lettering, std::vector<SampleItem>* items,
                     std::string* error) {
  const ArtColour cloth = ArtHex(0x1e5430);
  const ArtColour tabColours[2] = {ArtHex(0xf0a850), ArtHex(0x88c0e0)};
  const int tabX[2] = {33, 124};  // the tabs' left edges on the ledger (431 and 522 on the screen)
  BankWriter bank;
  if (!bank.Add(ButtonFace(palette, 110, 30, false), 0, 0, error) ||
      !bank.Add(ButtonFace(palette, 110, 30, false), 0, 0, error) || !bank.Add(ButtonFace(palette, 110, 30, true), 0, 0, error))
    return false;
  for (int front = 0; front < 2; ++front) {
    ArtImage book(597, 466);
    PaintBookBoard(&book, {0, 0, 597, 466}, cloth, 0, 0x5701);
    PaintPageEdges(&book, {12, 8, 573, 450}, 3, "rb");
    // Ruled every 41 pixels as the player page's rows are.
    PaintLedgerPaper(&book, {12, 8, 573, 450}, 50, 41, -1, 0x5702);
    PaintBookTab(&book, {tabX[front], 456, 88, 10}, tabColours[front], 'b', true);
    if (!bank.Add(Quantised(book, palette), 0, 0, error)) return false;
  }
  for (int t = 0; t < 2; ++t) {
    ArtImage tab(88, 28);
    PaintBookTab(&tab, {0, 0, 88, 28}, tabColours[t], 'b', false);
    if (!bank.Add(Quantised(tab, palette), 0, 0, error)) return false;
  }
  ArtImage mark(18, 40);
  PaintRibbon(&mark, {0, 0, 18, 40}, ArtHex(0xb01818), 7);
  if (!bank.Add(Quantised(mark, palette), 0, 0, error)) return false;
  ArtImage frame(32, 40);
  const ArtField nap(0x5704, 32, 8, 2, 0.6f);
  for (int y = 2; y < 38; ++y)
    for (int x = 2; x < 30; ++x)  // velvet, in the moulding's shadow at its top and left
      frame.Put(x, y, ArtHex(0x1e4a2c) * (0.8f + 0.35f * nap.At(x, y) - (x < 5 || y < 5 ? 0.25f : 0.f)));
  PaintGiltFrame(&frame, {0, 0, 32, 40}, 3);
  if (!bank.Add(Quantised(frame, palette), 0, 0, error)) return false;
  Canvas desk(358, 466), tray(128, 96);
  if (!DialogPiece(palette, "art:panel:358x466:emblem", &desk, error)) return false;
  ArtImage certificate(304, 200);
  for (int y = 4; y < 200; ++y)
    for (int x = 4; x < 304; ++x) certificate.Put(x, y, ArtHex(0x0c1a10));  // its shadow on the leather
  if (!PaintShareCertificate(&certificate, {0, 0, 300, 196}, 0x5705, lettering, error)) return false;
  desk.Paste(Quantised(certificate, palette), 29, 108);
  for (int t = 0; t < 2; ++t) {
    if (!DialogPiece(palette, t ? "art:tray:128x96:coins" : "art:tray:128x96:notes", &tray, error)) return false;
    desk.Paste(tray, 40 + 150 * t, 336);
  }
  if (!bank.Add(desk, 0, 0, error)) return false;
  // The desk's front below the book: its panel, the day's ticker tape
  // lying across it in loops, and an inkwell with its pen.
  Canvas front(967, 118);
  if (!DialogPiece(palette, "art:panel:967x118", &front, error)) return false;
  ArtImage tape(967, 118);
  const ArtColour paper = ArtHex(0xf2ead2), printed = ArtHex(0x2a2a30);
  const auto tapeMiddle = [](float x) { return 59.f + 24.f * std::sin(x / 97.f) + 9.f * std::sin(x / 31.f + 1.f); };
  for (int x = 30; x < 760; ++x) {
    const float mid = tapeMiddle(static_cast<float>(x)), slope = tapeMiddle(x + 1.f) - mid;
    const float shade = 0.92f + 0.08f * ArtClamp01(-slope);  // lit where it turns up to the light
    for (int y = static_cast<int>(mid) - 6; y <= static_cast<int>(mid) + 9; ++y) {
      const int off = y - static_cast<int>(mid);
      if (off > 6) tape.Put(x + 2, y, ArtHex(0x0c1a10));  // its shadow on the baize
      else tape.Put(x, y, paper * (shade - (off == -6 || off == 6 ? 0.12f : 0.f)));
    }
  }
  // The quotes printed along it, goods and their prices from the ticker
  // list, each letter column riding the tape's curve.
  const auto& quotes = lettering.Entries("ticker");
  for (int x = 40, n = 0; x < 740 && !quotes.empty(); ++n) {
    LetterMask mask;
    if (!lettering.Letter(quotes[static_cast<size_t>(n) % quotes.size()][0], 1, 120, TEXT_LEFT, 10, &mask, error))
      return false;
    int right = 0;  // the last column with ink
    for (int i = 0; i < mask.width; ++i)
      for (int j = 0; j < mask.height; ++j)
        if (mask.At(i, j) > 0.f) right = i;
    if (x + right >= 750) break;  // the tape's printed part ends before its loose end
    for (int i = 0; i <= right; ++i) {
      const int top = static_cast<int>(tapeMiddle(x + i + 0.f)) - 4;
      for (int j = 0; j < mask.height; ++j)
        if (mask.At(i, j) > 0.f) tape.At(x + i, top + j) = ArtMix(tape.At(x + i, top + j), printed, mask.At(i, j));
    }
    x += right + 16;
  }
  // The inkwell, dark glass with a brass collar, and the pen leaning from it.
  for (int y = 30; y < 104; ++y)
    for (int x = 820; x < 900; ++x) {
      const float dx = (x - 860.f) / 38.f, dy = (y - 78.f) / 24.f;
      if (dx * dx + dy * dy <= 1.f) {
        const float sheen = ArtClamp01(1.f - std::hypot(x - 846.f, y - 70.f) / 14.f);
        tape.Put(x, y, ArtMix(ArtHex(0x1a2430), ArtHex(0xc8d8e8), sheen * 0.8f));
      } else if (y >= 46 && y < 58 && std::fabs(x - 860.f) < 14.f) {
        tape.Put(x, y, ArtMix(ArtHex(0xf0d070), ArtHex(0x7a5010), (y - 46) / 12.f));
      }
    }
  for (int i = 0; i < 70; ++i) {  // the pen: its holder, then the nib in the ink
    const float t = i / 69.f, x = 930.f - 60.f * t, y = 14.f + 38.f * t;
    for (int w = -2; w <= 2; ++w)
      tape.Put(static_cast<int>(x) + w / 2, static_cast<int>(y) + w, t > 0.85f ? ArtHex(0xc8a040) : ArtHex(0x6a1a14) * (1.f - 0.15f * w));
  }
  front.Paste(Quantised(tape, palette), 0, 0);
  if (!bank.Add(front, 0, 0, error)) return false;
  return bank.Finish("stockdtl.imb", items, error);
}

// The win/lose window ("winlose.imb"): its panel (0), 628 x 540, dark wood
// in a gold frame with a plaque for the verdict's picture, a gilt frame
// around the movie and a paper sheet for the outcome text; the verdict
// pictures, 200 x 200, one per outcome level: a bronze medal on its ribbon
// (1, the least win), a silver cup (2), a gold trophy in a laurel wreath
// (3, the best win) and a mourning wreath tied with a black ribbon (4, a
// loss); the button up (5) and pressed (6).
bool OutcomeWindowBank(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  const u8 wood = Colour(2, 1, 0), gold = Colour(6, 5, 1), paper = Colour(6, 6, 2), ink = Colour(2, 1, 0);
  const u8 leaf = Colour(1, 6, 0), darkLeaf = Colour(0, 4, 0);
  BankWriter bank;
  Canvas panel(628, 540);
  panel.Panel(0, 0, 628, 540, wood, gold, 4);
  panel.Panel(32, 32, 216, 216, Colour(1, 1, 2), gold, 3);    // the picture's plaque
  panel.Panel(406, 78, 144, 112, kBlack, gold, 4);            // the movie's frame
  panel.Panel(32, 262, 564, 186, paper, ink, 2);              // the text's sheet
  for (const int x : {12, 606})
    for (const int y : {12, 518}) panel.Ellipse(x, y, 10, 10, gold);  // the frame's rivets
  if (!bank.Add(panel, 0, 0, error)) return false;
  // A leafy wreath around the picture's middle, open at the bottom.
  auto wreath = [](Canvas& c, u8 light, u8 dark) {
    for (int k = 0; k < 20; ++k) {
      const double a = (40.0 + k * 14.0) * 3.14159265 / 180.0;
      const int x = 100 + static_cast<int>(std::lround(80 * std::sin(a))) - 9;
      const int y = 100 + static_cast<int>(std::lround(80 * std::cos(a))) - 6;
      c.Ellipse(x, y, 18, 12, k % 2 ? light : dark);
    }
  };
  // 1: the bronze medal hanging from a blue and white ribbon.
  Canvas medal(200, 200);
  medal.Triangle(60, 0, 100, 90, 100, 0, Colour(1, 1, 5));
  medal.Triangle(100, 0, 100, 90, 140, 0, kWhite);
  medal.Ellipse(40, 70, 120, 120, Colour(5, 3, 0));
  medal.Ellipse(54, 84, 92, 92, Colour(6, 4, 1));
  medal.Triangle(100, 100, 82, 160, 118, 160, Colour(5, 3, 0));  // a raised rail-spike star
  medal.Triangle(70, 118, 130, 118, 100, 150, Colour(5, 3, 0));
  if (!bank.Add(medal, 0, 0, error)) return false;
  // 2: the silver cup on its plinth, with two handles.
  Canvas cup(200, 200);
  const u8 silver = Colour(5, 5, 2), shade = Colour(3, 3, 1);
  cup.Rect(60, 170, 80, 20, Colour(2, 1, 0));   // the plinth
  cup.Rect(80, 150, 40, 20, silver);            // the stem's foot
  cup.Rect(92, 120, 16, 30, silver);            // the stem
  cup.Ellipse(50, 20, 100, 120, silver);        // the bowl
  cup.Rect(50, 20, 100, 50, 0);                 // cut flat at the rim
  cup.Rect(50, 66, 100, 8, silver);
  cup.Ellipse(20, 60, 40, 50, silver);          // the handles, hollow
  cup.Ellipse(30, 70, 20, 30, 0);
  cup.Ellipse(140, 60, 40, 50, silver);
  cup.Ellipse(150, 70, 20, 30, 0);
  cup.Rect(70, 80, 10, 40, shade);              // the shine on the bowl
  if (!bank.Add(cup, 0, 0, error)) return false;
  // 3: the gold trophy, a cup with a lid and a star, in a laurel wreath.
  Canvas trophy(200, 200);
  wreath(trophy, leaf, darkLeaf);
  const u8 goldBright = Colour(7, 6, 0);
  trophy.Rect(70, 160, 60, 14, Colour(2, 1, 0));
  trophy.Rect(84, 146, 32, 14, goldBright);
  trophy.Rect(94, 118, 12, 28, goldBright);
  trophy.Ellipse(62, 50, 76, 90, goldBright);
  trophy.Rect(62, 50, 76, 30, 0);
  trophy.Rect(62, 76, 76, 6, gold);
  trophy.Ellipse(64, 68, 72, 16, gold);         // the lid on the rim
  trophy.Triangle(100, 34, 90, 64, 110, 64, goldBright);  // the star on top
  trophy.Triangle(86, 46, 114, 46, 100, 60, goldBright);
  trophy.Rect(98, 62, 4, 8, goldBright);
  if (!bank.Add(trophy, 0, 0, error)) return false;
  // 4: the mourning wreath, dark leaves tied with a black bow.
  Canvas mourning(200, 200);
  wreath(mourning, darkLeaf, kBlack);
  mourning.Triangle(100, 170, 70, 150, 70, 190, kBlack);  // the bow
  mourning.Triangle(100, 170, 130, 150, 130, 190, kBlack);
  mourning.Triangle(96, 172, 80, 200, 92, 200, kBlack);   // its hanging ends
  mourning.Triangle(104, 172, 108, 200, 120, 200, kBlack);
  mourning.Ellipse(92, 162, 16, 16, Colour(2, 2, 1));
  if (!bank.Add(mourning, 0, 0, error)) return false;
  if (!bank.Add(ButtonFace(palette, 200, 44, false), 0, 0, error) ||
      !bank.Add(ButtonFace(palette, 200, 44, true), 0, 0, error))
    return false;
  return bank.Finish("winlose.imb", items, error);
}

bool screen_art::LetteredScreenBanks(const ArtPalette& palette, Lettering& lettering, std::vector<SampleItem>* items,
                                     std::string* error) {
  return NewspaperBanks(palette, lettering, items, error) && TrainScreenBanks(palette, lettering, items, error) &&
         StockMarketBook(palette, lettering, items, error);
}

bool MakeScreenBanks(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items, SampleWork*,
                     std::string* error) {
  if (!CheckSampleArgCount(row, 2, 2, "PALETTE LETTERING", error)) return false;
  const ArtPalette* palette;
  if (!LoadArtPalette(context, row.args[0], &palette, error)) return false;
  Lettering lettering;
  if (!lettering.Load(context, row.args[1], error)) return false;
  return ScreenBackgrounds(*palette, items, error) && ScreenPieces(*palette, items, error) && SideBanks(*palette, items, error) &&
         PortraitBanks(*palette, items, error) && EmblemBanks(*palette, items, error) && SpeedGauge(*palette, items, error) &&
         Panoramas(*palette, items, error) && CampaignPieces(*palette, items, error) && ScreenPlates(*palette, items, error) &&
         MainScreenPieces(*palette, items, error) && PanelPortraits(*palette, items, error) && SetupScreenBanks(*palette, items, error) &&
         ImprovementBanks(*palette, items, error) && BuildingIcons(*palette, items, error) && StationBackgrounds(*palette, items, error) &&
         StationLayers(*palette, items, error) && ToolPanelBanks(*palette, items, error) && MainToolButtons(*palette, items, error) &&
         CarBackdrop(*palette, items, error) && YearEndBook(*palette, items, error) &&
         LetteredScreenBanks(*palette, lettering, items, error) && OutcomeWindowBank(*palette, items, error);
}
