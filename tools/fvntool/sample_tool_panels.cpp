// The map tools' pictures of the sample set: the side panels' keys with a
// swatch of the ground, brush or scatter each paints, and the main window's
// tool keys.
#include "scenario/scatter_mixes.h"
#include "tools/fvntool/sample_ground.h"
#include "tools/fvntool/sample_screen_canvas.h"
#include "tools/fvntool/sample_screen_scenes.h"
#include "tools/fvntool/sample_terrain.h"
#include "tools/fvntool/sample_tool_icons.h"

namespace screen_art {

// A class button's swatch, 64 x 50: the ground the button paints, in the
// texture the map lays (classAt(x, y) names the class at each pixel), under
// a thin bevelled brass rim, so that each swatch looks like its ground.
Canvas GroundSwatch(const GroundFields& fields, const ArtPalette& palette, const std::function<int(int, int)>& classAt) {
  constexpr int w = 64, h = 50;
  ArtImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ArtColour c = fields.Plain(classAt(x, y), x % kGroundTexels, (y + 7) % kGroundTexels);
      const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
      if (edge == 0) c = x == 0 || y == 0 ? ArtHex(0xf0d070) : ArtHex(0x6a4a10);  // the rim, lit from the upper left
      else if (edge == 1) c = ArtHex(0xb08a30);
      else if (edge == 2 && (x == 2 || y == 2)) c = c * 0.6f;  // the ground sinks under the rim
      image.Put(x, y, c);
    }
  return Quantised(image, palette);
}

// The patches of a scatter mix's swatch, as the brush lays them: seeds
// spread over the swatch, each of a class drawn by the mix's shares; three
// numbers a seed (x, y, class).
std::vector<int> ScatterSwatchSeeds(int mix) {
  std::vector<int> seeds;
  for (int k = 0; k < 14; ++k) {
    const int g = static_cast<int>(ArtHash(mix, k, 3) % 100);
    int sum = 0, terrain = 1;
    for (int c = 0; c < SCATTER_MIX_CLASSES; ++c) {
      sum += gScatterMixes[mix][c];
      if (gScatterMixes[mix][c] && sum >= g) {
        terrain = c + 1;
        break;
      }
    }
    seeds.insert(seeds.end(), {static_cast<int>(ArtHash(mix, k, 1) % 64), static_cast<int>(ArtHash(mix, k, 2) % 50), terrain});
  }
  return seeds;
}

// The map tools' side panels. "bptools.imb": the panel's wooden plate (0),
// the gold ring that lights the chosen button (1), the brush sizes as
// growing dabs (2..6), the station styles as roofs of six colours after
// the automatic choice's question mark (7..13), the overview's five views
// (14..18: cargo crates, a station board, map labels, busy and quiet
// lines, a company flag), the nine station facings as arrows round a
// platform and the automatic one (19..27), the close cross (28), double and
// single track (29, 30), track without and with a wire (31, 32), the three
// grades as slopes (33..35), the six snap modes (36..41), planting and
// cutting (42, 43), the eight tree kinds (44..51), raising, smoothing and
// flattening land (52..54), the brush and the scatter (55, 56), the bucket
// and the whole map (57, 58), the three fill modes (59..61), the three
// station sizes (62..64) and the overview's keys that mark every cargo and
// none (65, 66). "bptitle.imb": the panels' title pictures: fill,
// paint, the track panel's six (level 1..3 without, then with electric
// track) and the overview in sandbox play. "bpclass.imb": the class
// buttons' swatches, a blank pair, the terrain classes of the paint and
// fill tools, then the eighteen scatter mixes. "bpstyles.imb": the station
// style picture, a station by its style (0: any).
bool ToolPanelBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  BankWriter tools;
  auto add = [&](const Canvas& c) { return tools.Add(c, 0, 0, error); };
  // A button, not dithered (its mark stays crisp).
  const auto key = [&](ToolMark mark, int w, int h, int variant = 0) {
    Canvas c(w, h);
    c.pixels = ArtQuantise(PanelKey(mark, w, h, variant), palette);
    return add(c);
  };
  {
    ArtImage plate = WoodPlate(484, 166);
    BrassFrame(&plate, 2);
    if (!add(Quantised(plate, palette))) return false;
    Canvas ring(40, 40);
    ring.pixels = ArtQuantise(ToolGlow(40, 3), palette);
    if (!add(ring)) return false;
  }
  using M = ToolMark;
  for (int r : {2, 4, 7, 10, 14})  // brush sizes
    if (!key(M::Dab, 36, 36, r)) return false;
  for (int s = 0; s < 7; ++s)  // station styles; 0 automatic
    if (!key(M::StationStyle, 36, 36, s)) return false;
  for (M view : {M::Crates, M::Board, M::Labels, M::Traffic, M::Company})  // overview views
    if (!key(view, 36, 36)) return false;
  for (int f = 0; f < 9; ++f)  // facings 0..7 round a platform, 8 automatic
    if (!key(M::Facing, 36, 36, f)) return false;
  if (!key(M::Close, 24, 24) || !key(M::Rails, 100, 70, 0) || !key(M::Rails, 100, 70, 1) ||  // double, single track
      !key(M::Rails, 50, 60, 2) || !key(M::Rails, 50, 60, 3))                                  // without, with a wire
    return false;
  for (int g = 1; g <= 3; ++g)  // grades: ever steeper
    if (!key(M::Grade, 50, 45, g)) return false;
  for (int m = 0; m < 6; ++m)  // snap modes: free, straight, then the angles
    if (!key(M::Snap, 30, 24, m)) return false;
  if (!key(M::Plant, 40, 40) || !key(M::Cut, 40, 40)) return false;
  for (int k = 0; k < 8; ++k)
    if (!key(M::Tree, 36, 36, k)) return false;
  for (M m : {M::Raise, M::Smooth, M::Flatten, M::Paint, M::Scatter, M::Fill, M::Overview})
    if (!key(m, 40, 40)) return false;
  for (int m = 0; m < 3; ++m)  // fill modes 2, 0, 1: everything, the same ground, the same level
    if (!key(M::FillMode, 36, 36, m)) return false;
  for (int s = 0; s < 3; ++s)  // small, medium, large stations
    if (!key(M::StationSize, 60, 44, s)) return false;
  if (!key(M::Crates, 24, 24, 1) || !key(M::Crates, 24, 24, 2)) return false;  // every cargo marked, none
  if (!tools.Finish("bptools.imb", items, error)) return false;

  BankWriter titles;
  const GroundFields fields;
  // A title picture: a landscape (a station kind's) with a tool's mark over it, framed in brass.
  const auto titled = [&](ArtImage view, ToolMark mark, int variant) {
    const int size = std::min(view.width, view.height) - 6;
    LayToolMark(&view, ToolMarkPicture(mark, size, size, variant), (view.width - size) / 2, view.height - size - 3);
    BrassFrame(&view, 1);
    return titles.Add(Quantised(view, palette), 0, 0, error);
  };
  if (!titled(StationLandscape(fields, 5, 44, 40, 16, 0), ToolMark::Fill, 0) ||
      !titled(StationLandscape(fields, 0, 44, 40, 16, 0), ToolMark::Paint, 0))
    return false;
  // The track panel's backdrop: a landscape as wide as the panel, its hill
  // as steep as the grades offered, masts and a wire where electric track exists.
  for (int e = 0; e < 2; ++e)
    for (int level = 1; level <= 3; ++level) {
      ArtImage c = StationLandscape(fields, 5, 484, 166, 70, 0);
      const float top = 110.f - level * 20.f;
      const auto slope = [&](float x) { return 165.f - (165.f - top) * x / 483.f; };
      for (int y = 0; y < 166; ++y)
        for (int x = 0; x < 484; ++x) {
          const float edge = slope(static_cast<float>(x));
          if (y < edge) continue;
          ArtColour g = fields.Plain(3, x % kGroundTexels, y % kGroundTexels) * (1.15f - 0.2f * (y - edge) / 40.f);
          if (y < edge + 2) g = ArtHex(0x8a8478) * 0.9f;  // the ballast along its crest
          c.Put(x, y, g);
        }
      for (int x = 0; x < 484; ++x) {
        const int y = static_cast<int>(slope(static_cast<float>(x)));
        if (x % 6 < 3) c.Put(x, y - 1, ArtHex(0x5a3a20));  // sleepers under the rail
        c.Put(x, y - 2, ArtHex(0xc8ccd0));
      }
      if (e)
        for (int x = 30; x < 484; x += 90) {
          const int foot = static_cast<int>(slope(static_cast<float>(x)));
          for (int y = foot - 46; y < foot; ++y) c.Put(x, y, ArtHex(0x4a4e54)), c.Put(x + 1, y, ArtHex(0x8a9096));
          for (int k = 0; k < 90 && x + k < 484; ++k) {  // the wire to the next mast, sagging between them
            const float sag = 4.f * std::sin(3.14159f * k / 90.f);
            c.Put(x + k, static_cast<int>(slope(static_cast<float>(x + k))) - 42 + static_cast<int>(sag), ArtHex(0xb87030));
          }
        }
      BrassFrame(&c, 1);
      if (!titles.Add(Quantised(c, palette), 0, 0, error)) return false;
    }
  {
    // The sandbox's overview: a toy station in a sand tray.
    ArtImage tray = StationLandscape(fields, 5, 36, 36, 12, 0);
    for (int y = 14; y < 32; ++y)
      for (int x = 3; x < 33; ++x)
        tray.Put(x, y, ArtHex(0xd8bc80) * (y == 14 || x == 3 ? 0.7f : 1.f - 0.1f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 4)));
    if (!titled(tray, ToolMark::StationStyle, 2)) return false;
  }
  if (!titles.Finish("bptitle.imb", items, error)) return false;

  BankWriter classes;
  for (int k = 0; k < 2; ++k)  // blank: bare walnut
    if (!classes.Add(Quantised(WoodPlate(64, 50), palette), 0, 0, error)) return false;
  for (int i = 0; i < 18; ++i) {  // the paint and fill tools' terrain classes
    const int terrain = std::min(i < 9 ? i : i + 3, static_cast<int>(std::size(kSampleTerrainLooks)) - 1);
    if (!classes.Add(GroundSwatch(fields, palette, [&](int, int) { return terrain; }), 0, 0, error)) return false;
  }
  for (int mix = 0; mix < SCATTER_MIX_COUNT; ++mix) {  // the scatter brush's mixes
    const std::vector<int> seeds = ScatterSwatchSeeds(mix);
    const ArtField& warp = fields.warp();
    const auto classAt = [&](int x, int y) {
      // The patch of the nearest seed, its edge wavering like the brush's.
      const float fx = x + 6.f * (warp.At(x, y) - 0.5f), fy = y + 6.f * (warp.At(y + 17, x + 5) - 0.5f);
      float best = 1e9f;
      int terrain = 1;
      for (size_t k = 0; k < seeds.size(); k += 3) {
        const float d = std::hypot(fx - static_cast<float>(seeds[k]), fy - static_cast<float>(seeds[k + 1]));
        if (d < best) best = d, terrain = seeds[k + 2];
      }
      return terrain;
    };
    if (!classes.Add(GroundSwatch(fields, palette, classAt), 0, 0, error)) return false;
  }
  if (!classes.Finish("bpclass.imb", items, error)) return false;

  BankWriter styles;
  for (int s = 0; s < 7; ++s) {  // a station of the style by a railway in the country
    ArtImage c = StationLandscape(fields, 5, 100, 70, 30, 0);
    for (int x = 1; x < 99; ++x) {
      for (int y = 58; y < 64; ++y) c.Put(x, y, ArtHex(0x8a8478) * (0.8f + 0.3f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 9)));
      if (x % 6 < 3) c.Put(x, 60, ArtHex(0x5a3a20)), c.Put(x, 61, ArtHex(0x5a3a20));
      c.Put(x, 59, ArtHex(0xc8ccd0));
    }
    LayToolMark(&c, ToolMarkPicture(ToolMark::StationStyle, 56, 56, s), 22, 4);
    BrassFrame(&c, 1);
    if (!styles.Add(Quantised(c, palette), 0, 0, error)) return false;
  }
  return styles.Finish("bpstyles.imb", items, error);
}


// The main window's tool buttons. "mwtools.imb": one 44 x 44 button per
// control 201..221 (0..20): the land, paint, fill, tree and territory tool
// groups, track, bulldozer, station, river, undo, scenario settings, buying
// a train, the stock market, settings, file options, turning the view both
// ways, zooming out and in, the list screen and the overview; then the gold
// glow that lights the current tool (21), the play column's nameplate (22)
// and the undo button's undo and redo looks (23..41). "mwfrme.imb",
// "mwfrms.imb", "mwfrmm.imb": the frames of the editor,
// of sandbox play and of play: the left and right columns' backings (0, 1;
// play has no right column) and their two caps (2, 3), in the dark blue of
// the editor, the green of the sandbox and the brown of play.
bool MainToolButtons(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error) {
  using M = ToolMark;
  static const ToolMark kTools[21] = {M::Land, M::Paint, M::Fill, M::Trees, M::Territory, M::Track, M::Bulldozer,
                                      M::Station, M::River, M::Undo, M::Scenario, M::BuyTrain, M::Stocks, M::Settings,
                                      M::File, M::TurnClockwise, M::TurnAnticlockwise, M::ZoomOut, M::ZoomIn, M::Lists,
                                      M::Overview};
  // Keys are not dithered, like the dialogs' keys: their marks stay crisp.
  const auto painted = [&](const ArtImage& image) {
    Canvas c(image.width, image.height);
    c.pixels = ArtQuantise(image, palette);
    return c;
  };
  BankWriter bank;
  for (ToolMark tool : kTools)
    if (!bank.Add(painted(ToolKey(tool, 44, 44, false)), 0, 0, error)) return false;
  if (!bank.Add(painted(ToolGlow(52, 4)), 0, 0, error) || !bank.Add(painted(ToolKey(M::Engine, 56, 40, false)), 0, 0, error))
    return false;
  // The editor's undo button picks frames 28/29 (undo, pressed) and 40/41
  // (redo, pressed); the frames between are the undo look as well.
  for (int frame = 23; frame <= 41; ++frame) {
    const bool redo = frame >= 40, pressed = frame == 29 || frame == 41;
    if (!bank.Add(painted(ToolKey(redo ? M::Redo : M::Undo, 44, 44, pressed)), 0, 0, error)) return false;
  }
  if (!bank.Finish("mwtools.imb", items, error)) return false;
  // The columns' backings and caps: wood stained dark blue in the editor,
  // green in the sandbox and walnut in play, in a brass frame.
  const struct {
    const char* name;
    ArtColour stain;
    bool right;
  } kFrames[] = {{"mwfrme.imb", ArtHex(0x203060), true}, {"mwfrms.imb", ArtHex(0x2e5a2a), true},
                 {"mwfrmm.imb", ArtHex(0x6a3e1c), false}};
  for (const auto& f : kFrames) {
    BankWriter frames;
    ArtImage column = WoodPlate(60, 430, f.stain), cap = WoodPlate(60, 24, f.stain);
    BrassFrame(&column, 2);
    BrassFrame(&cap, 2);
    const Canvas left = Quantised(column, palette);
    Canvas top = Quantised(cap, palette), stud(12, 12);
    if (!DialogPiece(palette, "art:stud:12x12", &stud, error)) return false;
    top.Paste(stud, 24, 6);
    const Canvas right = f.right ? left : Canvas(60, 430), rightCap = f.right ? top : Canvas(60, 24);
    if (!frames.Add(left, 0, 0, error) || !frames.Add(right, 0, 0, error) || !frames.Add(top, 0, 0, error) ||
        !frames.Add(rightCap, 0, 0, error) || !frames.Finish(f.name, items, error))
      return false;
  }
  return true;
}

}  // namespace screen_art
