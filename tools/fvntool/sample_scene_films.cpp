// The campaign chapters' films and the info panel's little films of tools
// and engines (see sample_films.h).
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sim/rolling_stock.h"
#include "tools/fvntool/sample_film_kit.h"
#include "tools/fvntool/sample_films.h"

namespace {

// One full turn in radians. Multiplying by s / n spaces n windmill sails or firework sparks evenly
// round a circle.
constexpr float kTurn = 6.2831853f;

// Cuts a film's word at its colons. An empty part in the middle is kept, so "a::b" gives three
// parts, but a colon at the very end adds none, and an empty word gives an empty list.
// MakeSceneFilm tells the kinds of film apart by the number of parts.
std::vector<std::string> SplitWords(const std::string& word) {
  std::vector<std::string> out;
  std::stringstream in(word);
  for (std::string part; std::getline(in, part, ':');) out.push_back(part);
  return out;
}

// Returns the position of the word in the list, or -1 when it is not there. MakeSceneFilm casts
// that position straight to an enum, so each list it passes has to name its words in the enum's
// own order.
int IndexOf(const std::string& word, std::initializer_list<const char*> names) {
  int k = 0;
  for (const char* n : names) {
    if (word == n) return k;
    ++k;
  }
  return -1;
}

// The number is also added to the seed of the hills in ChapterFilm::Paint, so each land gets its
// own skyline.
enum Land { MEADOWS, COAST, HIGHLANDS };
// The order is that of the colour tables it indexes: the crowns in Tree and the grounds in
// ChapterFilm::Paint. A new season needs an entry in both.
enum Season { SPRING, SUMMER, AUTUMN, WINTER };
// Indexes the tables of sky colours and of the sun's places and colours in ChapterFilm::Paint. The
// order carries meaning too: the tests `hour_ >= EVENING` take evening and night together to light
// windows and strengthen the lighthouse's beam.
enum Hour { MORNING, NOON, EVENING, NIGHT };
enum Landmark { WINDMILL, SHIP, BRIDGE, MINE, LIGHTHOUSE, TOWN, FACTORY, FIREWORKS };

// A round-crowned tree (bare with snow in winter) standing at (x, foot): a
// rounded trunk, a crown of leafy clumps lit from the upper left, flecked
// with leaves, its shade on the grass.
void Tree(Rgb& f, float x, float foot, float size, Season season, ArtColour light, u32 seed) {
  // The shade lies to the right of the foot because the crown is lit from the upper left.
  f.Shadow(x + size * 0.35f, foot, size * 0.85f, size * 0.2f, 0.35f);
  const ArtColour bark = Times(ArtHex(0x5A4030), light);
  // The floor of one pixel keeps the trunk visible on very small trees; the floors on branches,
  // leaves and blossom below do the same.
  f.Rod(x, foot, x, foot - size * 1.25f, std::max(1.f, size * 0.24f), bark);
  // A winter tree is finished here and returns before any crown is drawn. Its four branches lean
  // -0.9, -0.3, 0.3 and 0.9 radians from upright, each starting a little higher up the trunk than
  // the one before.
  if (season == WINTER) {
    for (int b = 0; b < 4; ++b) {
      const float a = -0.9f + 0.6f * b, y0 = foot - size * (0.7f + 0.15f * b);
      f.Rod(x, y0, x + std::sin(a) * size * 0.8f, y0 - size * 0.6f, std::max(0.8f, size * 0.1f), Times(ArtHex(0x3A2A22), light));
    }
    f.Ball(x, foot - size * 1.6f, size * 0.35f, Times(ArtHex(0xF4F6F8), light), 0.7f);
    return;
  }
  const u32 crowns[] = {0x4E8A34, 0x2F6A24, 0xC86A2A, 0x2F5A24};
  ArtColour crown = ArtHex(crowns[season]);
  // Gives some autumn trees a golden crown in place of the russet one, chosen by the tree's seed
  // so that a row of them is not all one colour.
  if (season == AUTUMN && ArtUnit(seed, 7) < 0.4f) crown = ArtHex(0xD8A030);
  crown = Times(crown, light);
  // Branches into the crown, then its clumps from the back to the front.
  for (const float side : {-1.f, 1.f})
    f.Rod(x, foot - size * 1.0f, x + side * size * 0.4f, foot - size * 1.45f, std::max(0.8f, size * 0.1f), bark);
  // Each clump is an x offset, a y offset from the foot (negative is up) and a radius, all in
  // units of `size`. With size 10 the first clump is centred 19 pixels above the foot with a
  // radius of 5, so the crown tops out at 24. The order matters, as later clumps cover earlier
  // ones.
  static const float kClumps[7][3] = {{0.f, -1.9f, 0.5f},    {-0.48f, -1.45f, 0.5f}, {0.5f, -1.5f, 0.48f}, {-0.28f, -1.78f, 0.46f},
                                      {0.3f, -1.82f, 0.46f}, {0.f, -1.5f, 0.55f},    {-0.05f, -1.28f, 0.42f}};
  for (int k = 0; k < 7; ++k)
    f.Ball(x + kClumps[k][0] * size, foot + kClumps[k][1] * size, kClumps[k][2] * size, crown * (0.9f + 0.2f * ArtUnit(seed, k, 3)));
  // Leaves catching the light above and left, darker ones below and right.
  const int leaves = static_cast<int>(std::min(60.f, size * size * 0.5f));
  // The count grows with the square of the size, as the crown's area does, so that the flecks stay
  // about equally dense: size 4 gets 8 leaves, size 8 gets 32, and from size 11 on the cap of 60
  // holds.
  for (int k = 0; k < leaves; ++k) {
    // The square root spreads the leaves evenly over the disc; a plain random radius would crowd
    // them at the centre.
    const float a = ArtUnit(seed, k, 4) * kTurn, r = std::sqrt(ArtUnit(seed, k, 5)) * size * 0.75f;
    const float lx = std::cos(a) * r, ly = std::sin(a) * r * 0.8f;
    // Screen y grows downward, so lx + ly below zero is the upper left half of the crown, which
    // gets the lighter leaves.
    f.Disc(x + lx, foot - size * 1.6f + ly, std::max(0.6f, size * 0.07f), crown * (lx + ly < 0 ? 1.35f : 0.7f), 0.8f);
  }
  if (season == SPRING)
    for (int b = 0; b < 6; ++b)
      f.Disc(x + (ArtUnit(seed, b) - 0.5f) * size * 1.6f, foot - size * (1.2f + ArtUnit(seed, b, 1) * 0.9f),
             std::max(0.7f, size * 0.12f), Times(ArtHex(0xF6D0E0), light));
}

// A worker seen from the side, facing right, standing at (x, foot), `size`
// tall, in a cap and a waistcoat: legs apart, both hands on the handle of
// his tool (0 a hammer, 1 an axe, 2 a spade), raised by `swing` (0 struck
// down, 1 raised over his shoulder).
void Worker(Rgb& f, float x, float foot, float size, float swing, int tool) {
  const float s = size;
  const ArtColour trousers = ArtHex(0x34405a), shirt = ArtHex(0xd8ccb0), waistcoat = ArtHex(0x6a4a30), skin = ArtHex(0xe0a880);
  f.Shadow(x, foot, s * 0.3f, s * 0.05f, 0.4f);
  // The joints are shares of the worker's height: hips at 0.48, shoulders at 0.8 and slightly
  // forward. The parts are then painted from the far side to the near one, so the order of the
  // calls below is what puts one limb in front of another.
  const float hipX = x, hipY = foot - s * 0.48f, shoulderX = x + s * 0.06f, shoulderY = foot - s * 0.8f;
  f.Rod(hipX, hipY, x - s * 0.12f, foot - s * 0.03f, s * 0.12f, trousers * 0.85f);  // the far leg
  f.Block(x - s * 0.18f, foot - s * 0.05f, x - s * 0.04f, foot, ArtHex(0x2a2018));
  f.Rod(hipX, hipY, x + s * 0.12f, foot - s * 0.03f, s * 0.13f, trousers);
  f.Block(x + s * 0.06f, foot - s * 0.05f, x + s * 0.22f, foot, ArtHex(0x2a2018));
  f.Rod(hipX, hipY, shoulderX, shoulderY, s * 0.24f, shirt);  // the body, a waistcoat over the shirt
  f.Rod(hipX + s * 0.01f, hipY - s * 0.02f, shoulderX - s * 0.01f, shoulderY + s * 0.05f, s * 0.2f, waistcoat);
  // The tool swings about the hands, which move from his waist over his shoulder.
  if (tool == 2) swing *= 0.3f;  // a spade is pushed in and levered, not swung
  // The tool points along a + 0.9, measured from straight down toward the front. At swing 0 that
  // is 0.7 radians, down and forward; at swing 1 it is 3.3, just past upright and a little behind
  // him. A spade's swing ends at 0.3, which gives 1.48, so it stays below the horizontal.
  const float a = -0.2f + swing * 2.6f;  // the handle's angle from pointing down and forward
  // From swing 0 to 1 the hands go from 0.26 in front and 0.52 up to 0.04 in front and 1.02 up, in
  // shares of his height, so they rise and draw back together with the tool's turn.
  const float handX = x + s * (0.26f - 0.22f * swing), handY = foot - s * (0.52f + 0.5f * swing);
  const float length = s * (tool == 2 ? 0.7f : 0.55f);
  const float tipX = handX + std::sin(a + 0.9f) * length, tipY = handY + std::cos(a + 0.9f) * length;
  f.Rod(shoulderX, shoulderY, handX, handY, s * 0.09f, shirt * 0.85f);  // the far arm
  // The handle runs on a quarter of its length behind the hands, so that he grips it some way
  // along and not at its very end.
  f.Rod(handX - (tipX - handX) * 0.25f, handY - (tipY - handY) * 0.25f, tipX, tipY, std::max(1.f, s * 0.045f), ArtHex(0x9a6a3a));
  if (tool == 0) {
    // The handle's direction is (sin, cos) of the angle, and (cos, -sin) is at right angles to it,
    // so the head stays square across the handle at every point of the swing. The axe blade below
    // uses the same direction.
    f.Rod(tipX - std::cos(a + 0.9f) * s * 0.09f, tipY + std::sin(a + 0.9f) * s * 0.09f, tipX + std::cos(a + 0.9f) * s * 0.09f,
          tipY - std::sin(a + 0.9f) * s * 0.09f, s * 0.08f, ArtHex(0x4a4e54));  // the hammer's head
  } else if (tool == 1) {
    f.Triangle(tipX, tipY, tipX + std::cos(a + 0.9f) * s * 0.16f, tipY - std::sin(a + 0.9f) * s * 0.16f - s * 0.05f,
               tipX + std::cos(a + 0.9f) * s * 0.16f, tipY - std::sin(a + 0.9f) * s * 0.16f + s * 0.06f, ArtHex(0xa8b0b8));
  } else {
    f.Block(tipX - s * 0.06f, tipY, tipX + s * 0.06f, tipY + s * 0.14f, ArtHex(0x8a9098));  // the spade's blade
  }
  // Drawn after the tool, while the far arm was drawn before it, so that the handle passes between
  // the two arms.
  f.Rod(shoulderX, shoulderY, handX - s * 0.03f, handY + s * 0.02f, s * 0.1f, shirt);  // the near arm
  f.Ball(handX, handY, s * 0.045f, skin);
  f.Rod(shoulderX + s * 0.01f, shoulderY - s * 0.02f, shoulderX + s * 0.02f, shoulderY - s * 0.08f, s * 0.07f, skin);  // the neck
  f.Ball(shoulderX + s * 0.03f, foot - s * 0.92f, s * 0.085f, skin);
  f.Ball(shoulderX + s * 0.02f, foot - s * 0.96f, s * 0.08f, ArtHex(0x4a4038));  // the cap's crown
  f.Rod(shoulderX - s * 0.04f, foot - s * 0.955f, shoulderX + s * 0.13f, foot - s * 0.945f, s * 0.025f, ArtHex(0x3a302a));  // its peak
}

// A campaign chapter's film: the chapter's landscape in its season and hour,
// the engine of its year pulling coaches across, and its landmark at work.
class ChapterFilm {
 public:
  // Paints everything that stands still once, into back_. Frame then only has to copy that picture
  // and add what moves.
  ChapterFilm(int width, int height, int frames, Land land, int year, Season season, Hour hour, Landmark mark);
  std::vector<u8> Frame(int index) const;

 private:
  int width_, height_, frames_;
  Land land_;
  Season season_;
  Hour hour_;
  Landmark mark_;
  // The chapter's year, used as a key when Frame scatters the clouds, so that films of different
  // years differ in their sky.
  u32 seed_;
  // The scene is laid out on a sheet of 320 by 240 units; sx_ and sy_ are the pixels per unit
  // across and down, and X() and Y() apply them. horizon_ is already in pixels, as is trackY_.
  float sx_, sy_, horizon_;
  int trackY_;
  ArtColour light_;
  // The finished still picture. Paint fills it during construction and Frame, which is const,
  // copies it.
  Rgb back_;
  FilmTrain train_;
  float X(float x) const { return x * sx_; }
  float Y(float y) const { return y * sy_; }
  ArtColour Lit(u32 rgb) const { return Times(ArtHex(rgb), light_); }
  // Where the engine is at a frame, running from beyond the right edge to the left. It depends on
  // the index alone, so the smoke can ask where the engine was when a puff was born. At the last
  // frame it has covered the picture's width and nine tenths of the train's length. A film of one
  // frame keeps t at 0 and avoids dividing by zero.
  float EngineX(int index) const {
    const float t = frames_ > 1 ? static_cast<float>(index) / (frames_ - 1) : 0;
    return width_ + 4 + train_.Front() - t * (width_ + train_.Length() * 0.9f);
  }
  void Paint();
  void Mark(Rgb& f, int index) const;
};

// Heights are shares of the picture: at 240 pixels the horizon is at 120 and the rails at 240 * 41
// / 48 = 205, a whole pixel row. Years before 1850 take FilmSteamEngine; later ones ask
// FilmEngineOf for an engine of that year. light_ is the tint that Lit() multiplies into the
// scene's colours.
ChapterFilm::ChapterFilm(int width, int height, int frames, Land land, int year, Season season, Hour hour,
                         Landmark mark)
    : width_(width), height_(height), frames_(frames), land_(land), season_(season), hour_(hour), mark_(mark),
      seed_(static_cast<u32>(year)), sx_(width / 320.f), sy_(height / 240.f), horizon_(height * 0.5f), trackY_(height * 41 / 48),
      light_(hour == MORNING ? ArtColour{1.02f, 0.93f, 0.82f}
             : hour == NOON  ? ArtColour{1, 1, 1}
             : hour == EVENING ? ArtColour{0.92f, 0.68f, 0.56f}
                               : ArtColour{0.34f, 0.38f, 0.56f}),
      back_(width, height),
      train_(year < 1850 ? FilmSteamEngine() : FilmEngineOf(year, -1), 3, 0.8f * width, 0.3f, 3.f) {
  // Has to come after all members are set, since it reads the light, the scales and the horizon.
  Paint();
}

// Paints from back to front, each step covering the one before: sky, far land, near land, sea or
// trees, the line, then the landmark's still parts. Moving a step changes what hides what. Parts
// that Mark animates share their positions with the ones here, so the two methods have to be
// changed together.
void ChapterFilm::Paint() {
  Rgb& f = back_;
  // The sky of the hour, its sun or moon, and stars at night.
  const u32 tops[] = {0x6FA8DC, 0x4A8FD8, 0x3A4A8A, 0x0A1030}, lows[] = {0xF6D6A8, 0xCFE6F2, 0xF08A4A, 0x2A3060};
  ArtColour top = ArtHex(tops[hour_]), low = ArtHex(lows[hour_]);
  if (season_ == WINTER) top = ArtMix(top, ArtHex(0xB8C4D0), 0.4f), low = ArtMix(low, ArtHex(0xE4E8EC), 0.4f);
  // The sky reaches its low colour exactly at the horizon; the clamp holds it there for the rows
  // below, which the land covers afterwards.
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) f.At(x, y) = ArtMix(top, low, ArtClamp01(y / horizon_));
  const float sunX[] = {X(60), X(230), X(262), X(250)}, sunY[] = {Y(92), Y(30), Y(100), Y(34)};
  const u32 suns[] = {0xFFE0A0, 0xFFFBE8, 0xFF7A3A, 0xF0F0E0};
  // A wide faint disc first makes the glow, then the smaller solid one goes on top. Both radii are
  // taken across the picture, for the moon 9 and 7 units, for the sun 13 and 9.
  f.Disc(sunX[hour_], sunY[hour_], X(hour_ == NIGHT ? 9 : 13), ArtHex(suns[hour_]) * 1.1f, 0.25f);
  f.Disc(sunX[hour_], sunY[hour_], X(hour_ == NIGHT ? 7 : 9), ArtHex(suns[hour_]));
  if (hour_ == NIGHT) {
    // Covers part of the moon with a disc of the sky's upper colour, shifted right and up, which
    // leaves the crescent at the lower left.
    f.Disc(sunX[hour_] + X(3), sunY[hour_] - Y(2), X(6), top);  // a crescent
    for (int s = 0; s < 70; ++s)
      f.Blend(static_cast<int>(ArtUnit(61, s) * width_), static_cast<int>(ArtUnit(62, s) * horizon_ * 0.9f),
              ArtHex(0xFFFFF0), 0.4f + 0.6f * ArtUnit(63, s));
  }
  // Both fields are sampled over 64 units across the picture whatever its pixel width, so that the
  // land keeps its shape when the film is made larger or smaller.
  const ArtField hills(71 + land_, 64, 4, 3, 0.5f), grass(72, 64, 16, 3, 0.6f);
  const u32 grounds[] = {0x6FB04A, 0x4F8A2E, 0x9A8A3A, 0xE4EAF0};
  const ArtColour ground = Lit(grounds[season_]), far = ArtMix(Lit(0x7D9CA8), top, 0.2f);
  for (int x = 0; x < width_; ++x) {
    const float u = 64.f * x / width_;
    float farTop = horizon_ - Y(14) * hills.Sample(u * 0.5f, 3);
    if (land_ == HIGHLANDS) {
      // Ridged peaks, white at the top, the summer snow only on the highest.
      const float ridge = std::fabs(std::fmod(x / X(70) + 0.3f * hills.Sample(u, 5), 1.f) - 0.5f) * 2;
      farTop = horizon_ - Y(30) - Y(60) * (1 - ridge) * (0.6f + 0.6f * hills.Sample(u * 0.3f, 9));
    }
    // In winter the line lies at the bottom of the picture, so that all of the mountains' pixels
    // count as above it and turn white.
    const float snowLine = season_ == WINTER ? static_cast<float>(height_) : horizon_ - Y(65);
    for (int y = std::max(0, static_cast<int>(farTop)); y < height_; ++y) {
      const ArtColour foot = land_ == HIGHLANDS ? ArtMix(Lit(0x6A7480), ground, 0.6f) : Lit(0x6E9470);
      // The far land fades from a hazy blue at its crest to the colour of its foot over 40 units.
      ArtColour c = ArtMix(far, foot, ArtClamp01((y - farTop) / Y(40)));
      if (land_ == HIGHLANDS && y < snowLine) c = ArtMix(c, Lit(0xF2F4F8), 0.85f);
      f.At(x, y) = c;
    }
    // The near land from a little below the horizon.
    const float nearTop = horizon_ + Y(8) - Y(10) * hills.Sample(u * 0.8f, 20);
    for (int y = std::max(0, static_cast<int>(nearTop)); y < height_; ++y) {
      const float g = grass.Sample(u, 64.f * y / height_);
      ArtColour c = ground * (0.86f + 0.2f * g);
      if (land_ == MEADOWS && season_ != WINTER) {
        // A patchwork of fields, each its own shade, hedged in dark green.
        const int fx = static_cast<int>((x + (y - nearTop) * 1.5f) / X(46)), fy = static_cast<int>((y - nearTop) / Y(14));
        c = ArtMix(c, ArtUnit(73, fx, fy) < 0.5f ? Lit(0xC8B050) : Lit(0x8AB848), 0.35f * ArtUnit(74, fx, fy));
        // The hedge takes the first 1.2 units of each row of fields, which are 14 units deep.
        if (std::fmod(y - nearTop, Y(14)) < Y(1.2f)) c = ArtMix(c, Lit(0x2F5A24), 0.7f);
      }
      f.At(x, y) = c;
    }
  }
  if (land_ == COAST) {
    // The sea over the left two thirds down to a beach, chalk cliffs on the
    // right; a harbour town or works leave it the left edge only.
    const ArtColour sea = ArtMix(Lit(0x2A6A9A), low, 0.25f);
    // The houses, works and church stand between about 40 and 270 units across, so with those
    // landmarks the sea starts only 30 units wide instead of 200.
    const float bay = mark_ == TOWN || mark_ == FACTORY || mark_ == FIREWORKS ? X(30) : X(200);
    for (int y = static_cast<int>(horizon_); y < Y(170); ++y)
      for (int x = 0; x < width_; ++x) {
        // The shore moves right by half a pixel per row and waves by up to 6 units either way. At
        // 320 by 240, row 160 is 40 below the horizon: 200 + 20 + 6 * sin(24) puts the shore near
        // 215. The next 10 units are beach.
        const float shore = bay + (y - horizon_) * 0.5f + X(6) * std::sin(y * 0.15f);
        if (x < shore) f.At(x, y) = ArtMix(sea, sea * 0.7f, ArtClamp01((y - horizon_) / Y(80)));
        else if (x < shore + X(10)) f.At(x, y) = Lit(0xE0CC98);
      }
    // Two triangles in slightly different whites make up the cliff's face, and the box after them
    // lays grass along its top.
    f.Triangle(X(240), Y(170), X(262), horizon_ - Y(24), X(320), Y(170), Lit(0xF2F0E6));
    f.Triangle(X(262), horizon_ - Y(24), X(320), horizon_ - Y(30), X(320), Y(170), Lit(0xE4E0D2));
    f.Box(X(262), horizon_ - Y(32), X(320), horizon_ - Y(24), ground);
  }
  if (land_ == HIGHLANDS)
    for (int k = 0; k < 26; ++k) {
      // Pines on the lower slopes.
      const float x = ArtUnit(75, k) * width_, foot = horizon_ + Y(4) + ArtUnit(76, k) * Y(40), s = Y(8 + 6 * ArtUnit(77, k));
      f.Triangle(x - s * 0.4f, foot, x, foot - s * 1.6f, x + s * 0.4f, foot, Lit(season_ == WINTER ? 0x4A6A5A : 0x24482A));
    }
  else
    for (int k = 0; k < 7; ++k) {
      const float x = ArtUnit(78, k) * width_;
      // On the coast trees are kept to the cliffs' side, from 230 units on, so that none stands in
      // the sea.
      if (land_ == COAST && x < X(230)) continue;
      Tree(f, x, horizon_ + Y(16) + ArtUnit(79, k) * Y(40), Y(7 + 5 * ArtUnit(80, k)), season_, light_, 81 + k);
    }
  // The line on its embankment: ballast, sleepers and the rails' bright tops.
  for (int x = 0; x < width_; ++x) {
    // Starts one row above the rails and gets 3 percent darker per row. At full strength the blend
    // replaces the land behind, so the bed is solid.
    for (int y = trackY_ - 1; y < trackY_ + Y(6); ++y) f.Blend(x, y, Lit(0x8C8172) * (1.f - 0.03f * (y - trackY_)), 1);
    // The floor of 2 matters on narrow pictures: below 64 pixels a spacing of 5 units comes to
    // less than one pixel, and the remainder would be taken by zero. At 320 wide, two pixels in
    // every five are sleeper.
    if (x % static_cast<int>(std::max(2.f, X(5))) < X(2)) f.Blend(x, trackY_ + 1, Lit(0x5A3E28), 1);
    f.Blend(x, trackY_, Lit(0xD0D0D0), 1);
  }
  if (mark_ == BRIDGE) {
    // A river runs down from the hills under the line's stone arches.
    for (int y = static_cast<int>(horizon_ + Y(8)); y < height_; ++y) {
      // Coming toward the viewer the river drifts right by 0.3 pixels a row and widens by 0.35 on
      // either side. Mark repeats the same middle line for its ripples.
      const float mid = X(150) + (y - horizon_) * 0.3f, half = X(6) + (y - horizon_) * 0.35f;
      // Leaves out the rows from the rails down to 26 units below them. The line is already
      // painted there, and the arches fill the rest of that band next.
      for (int x = static_cast<int>(mid - half); x < mid + half; ++x)
        if (y < trackY_ - 1 || y > trackY_ + Y(26)) f.Blend(x, y, ArtMix(Lit(0x3A78A8), low, 0.2f), 1);
    }
    for (int a = 0; a < 4; ++a) {
      const float x0 = X(110 + 24 * a);
      f.Box(x0, trackY_ + Y(6), x0 + X(24), trackY_ + Y(26), Lit(0x9A8C7A));
      // The disc sits on the lower edge of the masonry in the water's colour, so its upper half
      // reads as the opening of the arch.
      f.Disc(x0 + X(12), trackY_ + Y(26), X(9), ArtMix(Lit(0x3A78A8), low, 0.2f));
    }
    f.Box(X(108), trackY_ - Y(4), X(210), trackY_ - Y(2.5f), Lit(0x6A5E52));
  }
  if (mark_ == TOWN || mark_ == FIREWORKS) {
    // A church spire among houses on the rising ground.
    const float foot = horizon_ + Y(22);
    const u32 roofs[] = {0xA0442A, 0x5A4A6A, 0x8A5A3A, 0x4A5A6A};
    for (int k = 0; k < 7; ++k) {
      // Houses after the fourth move 40 units right to make room for the church. The fourth ends
      // at 152 units at most and the fifth starts at 200, while the church stands from 162 to 178.
      const float x = X(40 + 30 * k + (k > 3 ? 40 : 0)), w = X(16 + 6 * ArtUnit(85, k)), h = Y(12 + 6 * ArtUnit(86, k));
      f.Box(x, foot - h, x + w, foot, Lit(season_ == WINTER ? 0xC8BCA8 : 0xD8C8A4));
      f.Triangle(x - X(2), foot - h, x + w / 2, foot - h - Y(9), x + w + X(2), foot - h,
                 season_ == WINTER ? Lit(0xF0F2F4) : Lit(roofs[k % 4]));
      // In the evening and at night the windows take their colour directly and not through Lit(),
      // so they glow instead of being darkened with the scene.
      for (int wx = 0; wx < 2; ++wx)
        f.Box(x + w * (0.2f + 0.45f * wx), foot - h * 0.7f, x + w * (0.38f + 0.45f * wx), foot - h * 0.4f,
              hour_ >= EVENING ? ArtHex(0xFFD070) : Lit(0x405060));
    }
    const float cx = X(170);
    f.Box(cx - X(8), foot - Y(34), cx + X(8), foot, Lit(0xB8AC98));
    f.Triangle(cx - X(8), foot - Y(34), cx, foot - Y(70), cx + X(8), foot - Y(34), Lit(0x5A5A6A));
    f.Disc(cx, foot - Y(26), X(3.5f), Lit(0xF4EEDC));
  }
  if (mark_ == FACTORY) {
    const float foot = horizon_ + Y(26);
    for (int k = 0; k < 4; ++k) {
      const float x = X(70 + 26 * k);
      f.Box(x, foot - Y(18), x + X(26), foot, Lit(0x9A4A34));
      f.Triangle(x, foot - Y(18), x + X(20), foot - Y(28), x + X(20), foot - Y(18), Lit(0x4A4A52));
      f.Box(x + X(4), foot - Y(12), x + X(10), foot - Y(6), hour_ >= EVENING ? ArtHex(0xFFB050) : Lit(0x3A3A48));
    }
    // Three chimneys 7 units wide, with their middles at 87.5, 117.5 and 147.5 and their tops 62
    // units above the foot. Mark starts its smoke at those same middles, two units above the tops.
    for (int k = 0; k < 3; ++k) f.Box(X(84 + 30 * k), foot - Y(62), X(91 + 30 * k), foot - Y(18), Lit(0x7A3A2A));
  }
  if (mark_ == MINE) {
    // A spoil heap and the winding house under its headframe.
    const float foot = horizon_ + Y(24);
    f.Triangle(X(170), foot, X(215), foot - Y(36), X(270), foot, Lit(0x3A3430));
    f.Box(X(100), foot - Y(16), X(140), foot, Lit(0x8A6A4A));
    f.Triangle(X(98), foot - Y(16), X(120), foot - Y(26), X(142), foot - Y(16), Lit(0x4A3A36));
    // The headframe's legs meet at 126 units across and 50 above the foot, which is where Mark
    // puts the turning wheel. The box at the end is the chimney that Mark's smoke rises from.
    f.Stroke(X(110), foot, X(126), foot - Y(50), X(2), Lit(0x3A3A40));
    f.Stroke(X(142), foot, X(126), foot - Y(50), X(2), Lit(0x3A3A40));
    f.Stroke(X(145), foot - Y(16), X(126), foot - Y(44), X(1.4f), Lit(0x3A3A40));
    f.Box(X(148), foot - Y(40), X(154), foot - Y(16), Lit(0x7A3A2A));
  }
}

// Draws the landmark as it is at one frame, working out each position from the index and keeping
// no state between calls. The windmill, the ship and the lighthouse are drawn here whole; for the
// bridge, mine, town, works and fireworks only the moving parts are added to what Paint left.
void ChapterFilm::Mark(Rgb& f, int index) const {
  const float foot = horizon_ + Y(24);
  switch (mark_) {
    case WINDMILL: {
      const float x = X(120), base = horizon_ + Y(26), hub = base - Y(44);
      f.Triangle(x - X(10), base, x, hub - Y(4), x + X(10), base, Lit(0xE8DCC0));
      f.Disc(x, hub, X(5), Lit(0x5A3A2A));
      for (int s = 0; s < 4; ++s) {
        // The sails turn 0.28 radians a frame, a full turn in about 22 frames.
        const float a = index * 0.28f + s * kTurn / 4, ex = x + std::cos(a) * Y(30), ey = hub + std::sin(a) * Y(30);
        f.Stroke(x, hub, ex, ey, X(1.5f), Lit(0x4A3A30));
        // (-sin, cos) points at right angles to the sail's spar. The cloth is a four-cornered
        // strip on that side, from 9 units out to the tip, made of two triangles.
        const float px = -std::sin(a) * X(5), py = std::cos(a) * X(5);
        const float mx = x + std::cos(a) * Y(9), my = hub + std::sin(a) * Y(9);
        f.Triangle(mx, my, ex, ey, ex + px, ey + py, Lit(0xF4EEE0), 0.9f);
        f.Triangle(mx, my, mx + px, my + py, ex + px, ey + py, Lit(0xF4EEE0), 0.9f);
      }
      break;
    }
    case SHIP: {
      // Sailing across the bay; a steamer's funnel smokes.
      const float x = X(30) + index * X(2.2f), y = horizon_ + Y(20), rock = Y(1.2f) * std::sin(index * 0.7f);
      f.Triangle(x - X(30), y + rock, x + X(34), y - rock, x + X(26), y + Y(8), Lit(0x3A2A2A));
      f.Triangle(x - X(30), y + rock, x - X(22), y + Y(8), x + X(26), y + Y(8), Lit(0x3A2A2A));
      f.Box(x - X(18), y - Y(8), x + X(16), y, Lit(0xE8E4DA));
      f.Box(x - X(2), y - Y(22), x + X(5), y - Y(8), Lit(0xC83A2A));
      f.Stroke(x - X(14), y - Y(8), x - X(14), y - Y(40), X(1.2f), Lit(0x4A3A30));
      f.Triangle(x - X(13), y - Y(38), x - X(13), y - Y(12), x + X(2) + Y(2) * std::sin(index * 0.5f), y - Y(14),
                 Lit(0xF4F0E4));
      Smoke s;
      s.life = 14, s.drift = X(1.6f), s.rise = Y(1.2f), s.size = X(2), s.growth = X(0.4f), s.jitter = X(1);
      s.light = Lit(0x9A9AA0), s.dark = Lit(0x4A4A50);
      // The point given is the funnel's at the frame the puff was born: its middle is 1.5 units
      // right of the ship's, its top 22 above the deck line, and the smoke starts 2 higher. Using
      // `index` there instead would drag the whole trail along with the ship.
      DrawSmoke(f, index, s, [&](int born, float* px, float* py) {
        *px = X(30) + born * X(2.2f) + X(1.5f), *py = y - Y(24);
        return true;
      });
      // Glints on the water.
      for (int k = 0; k < 40; ++k) {
        // The glints run at 1.5, 3 or 4.5 units a frame by their number and wrap at 200 units,
        // where the open bay's shore begins.
        const float gx = std::fmod(ArtUnit(91, k) * width_ + index * X(1.5f) * (k % 3 + 1), X(200));
        f.Box(gx, horizon_ + Y(4 + 60 * ArtUnit(92, k)), gx + X(5), horizon_ + Y(5 + 60 * ArtUnit(92, k)),
              ArtHex(0xF4F8FF), 0.5f);
      }
      break;
    }
    case BRIDGE:
      for (int k = 0; k < 24; ++k) {
        // Ripples running downstream.
        const float v = std::fmod(ArtUnit(93, k) + index * 0.03f, 1.f), y = horizon_ + Y(10) + v * Y(90);
        // Skips the rails and the arches, the band where Paint left the water out as well, so that
        // no ripple crosses the masonry.
        if (y > trackY_ - 2 && y < trackY_ + Y(26)) continue;
        // Follows the river's middle and spreads less than its banks do: 60 pixels below the
        // horizon, at 320 by 240, a ripple's centre lies within 19 pixels of the middle, where the
        // bank is 27 away.
        const float x = X(150) + (y - horizon_) * 0.3f + (ArtUnit(94, k) - 0.5f) * (X(8) + (y - horizon_) * 0.5f);
        f.Box(x - X(3), y, x + X(3), y + Y(1), ArtHex(0xDCEAF4), 0.6f);
      }
      break;
    case MINE: {
      const float hx = X(126), hy = foot - Y(50), a = index * 0.35f;
      f.Disc(hx, hy, X(7), Lit(0x2A2A30));
      f.Disc(hx, hy, X(5.5f), Lit(0x8A9AA8));
      // Each stroke crosses the whole wheel, so three of them about 60 degrees apart make six
      // spokes.
      for (int s = 0; s < 3; ++s)
        f.Stroke(hx - std::cos(a + s * 1.05f) * X(5), hy - std::sin(a + s * 1.05f) * X(5), hx + std::cos(a + s * 1.05f) * X(5),
                 hy + std::sin(a + s * 1.05f) * X(5), X(1), Lit(0x2A2A30));
      Smoke s;
      s.life = 18, s.drift = X(0.9f), s.rise = Y(1.1f), s.size = X(2.5f), s.growth = X(0.35f), s.jitter = X(1.5f);
      s.light = Lit(0x8A8A90), s.dark = Lit(0x3A3A40);
      // The comma sets both coordinates and then yields true, in one return. The chimney stands
      // still, so the frame of birth is not needed.
      DrawSmoke(f, index, s, [&](int, float* px, float* py) { return *px = X(151), *py = foot - Y(42), true; });
      break;
    }
    case LIGHTHOUSE: {
      const float x = X(286), base = horizon_ - Y(30), lamp = base - Y(44);
      // Four bands of 11 units, each 0.6 narrower on either side than the one below, alternately
      // white and red. Together they make the 44 units between the base and the lamp.
      for (int b = 0; b < 4; ++b)
        f.Box(x - X(6 - b * 0.6f), base - Y(11 * (b + 1)), x + X(6 - b * 0.6f), base - Y(11 * b), b % 2 ? Lit(0xC83A2A) : Lit(0xF4F0E8));
      f.Box(x - X(5), lamp - Y(6), x + X(5), lamp, Lit(0x2A2A30));
      // The beam sweeps round: long when it points out to sea, short when away.
      const float a = index * 0.3f, reach = X(180) * std::max(0.f, std::cos(a)), spread = Y(10) + Y(8) * std::fabs(std::sin(a));
      const float share = hour_ >= EVENING ? 0.55f : 0.25f;
      f.Triangle(x, lamp - Y(3), x - reach, lamp - Y(3) - spread, x - reach, lamp - Y(3) + spread, ArtHex(0xFFF4C0), share);
      f.Disc(x, lamp - Y(3), X(4), ArtHex(0xFFF4C0), 0.6f + 0.4f * std::fabs(std::cos(a)));
      break;
    }
    case TOWN:
      for (int k = 0; k < 5; ++k) {
        // Birds wheeling over the roofs.
        const float bx = std::fmod(X(60 + 40 * k) + index * X(3 + k * 0.5f), static_cast<float>(width_));
        // Each bird bobs and beats its wings in its own phase because k is part of both sines; `w`
        // is how far the wing tips stand above the body.
        const float by = horizon_ - Y(40 + 12 * ArtUnit(95, k)) + Y(4) * std::sin(index * 0.6f + k), w = X(3) * (1 + 0.4f * std::sin(index * 1.7f + k));
        f.Stroke(bx - X(4), by - w, bx, by, X(1), Lit(0x2A2A30));
        f.Stroke(bx, by, bx + X(4), by - w, X(1), Lit(0x2A2A30));
      }
      break;
    case FACTORY: {
      // The frame passed to DrawSmoke below is shifted by the chimney's number, so that the three
      // do not puff in unison.
      Smoke s;
      s.life = 22, s.drift = X(1.1f), s.rise = Y(1), s.size = X(3), s.growth = X(0.45f), s.jitter = X(2);
      s.light = Lit(0xA0A0A4), s.dark = Lit(0x4A4448);
      for (int k = 0; k < 3; ++k)
        DrawSmoke(f, index + k, s, [&](int, float* px, float* py) { return *px = X(87.5f + 30 * k), *py = foot + Y(2) - Y(64), true; });
      break;
    }
    case FIREWORKS:
      for (int b = 0; b < 6; ++b) {
        // Each burst rises, opens into a ring of sparks and falls fading.
        const int born = b * 3 - 2, age = index - born;
        if (age < 0 || age > 13) continue;
        const float cx = X(40 + 240 * ArtUnit(96, b)), cy = Y(40 + 40 * ArtUnit(97, b));
        const u32 colours[] = {0xFF4A4A, 0xFFD040, 0x60C0FF, 0x80FF80, 0xFF80E0, 0xFFFFFF};
        const ArtColour c = ArtHex(colours[b % 6]);
        if (age < 3) {
          // For ages 0 to 2 a single spark climbs from just below the horizon, by thirds of the
          // way to the point where it bursts.
          f.Disc(cx, horizon_ + Y(10) - (horizon_ + Y(10) - cy) * age / 3.f, X(1.2f), ArtHex(0xFFE0A0));
          continue;
        }
        // Age counts from the opening at 3. There the ring is 6 units wide in radius and at full
        // strength; at age 13 it is 51 units, has dropped 30 and is down to about a tenth. The
        // fall grows with the square of the time, as under gravity.
        const float r = X(6) + (age - 3) * X(4.5f), fall = (age - 3) * (age - 3) * Y(0.3f), fade = 1 - (age - 3) / 11.f;
        for (int s = 0; s < 24; ++s) {
          const float a = s * kTurn / 24 + b;
          f.Disc(cx + std::cos(a) * r, cy + std::sin(a) * r + fall, X(1.7f), c, fade);
          f.Disc(cx + std::cos(a) * r * 0.8f, cy + std::sin(a) * r * 0.8f + fall * 0.8f, X(0.8f), c, fade * 0.5f);
        }
      }
      break;
  }
}

// Works on a copy of the still picture, so any frame can be made alone and in any order. The order
// of drawing sets the depth: clouds, then the landmark, then the train with its smoke, and the
// snow in front of it all.
std::vector<u8> ChapterFilm::Frame(int index) const {
  Rgb f = back_;
  // A few clouds drifting along with the wind.
  if (hour_ != NIGHT)
    for (int c = 0; c < 5; ++c) {
      // A cloud wraps over a stretch 60 units wider than the picture, begun 30 units to the left
      // of it. It therefore vanishes and comes back outside the view instead of jumping in plain
      // sight.
      const float x = std::fmod(ArtUnit(98, c, seed_) * width_ + index * X(1.2f), width_ + X(60)) - X(30),
                  y = Y(18 + 40 * ArtUnit(99, c, seed_));
      // Four puffs side by side with radii of 6, 8, 8 and 6 units, the second and fourth raised by
      // 4.
      for (int p = 0; p < 4; ++p)
        f.Disc(x + X(9 * p - 13), y - Y(p % 2 ? 4 : 0), X(9 - std::abs(p - 1.5f) * 2),
               ArtMix(Lit(0xF6F8FA), Lit(0xC8D0D8), season_ == WINTER ? 0.6f : 0), 0.85f);
    }
  Mark(f, index);
  if (!train_.Empty()) {
    train_.Draw(f, EngineX(index), trackY_, index, light_);
    if (train_.Steam()) {
      Smoke s;
      s.life = 16, s.drift = X(1.5f), s.rise = Y(1.2f), s.size = X(2.5f), s.growth = X(0.45f), s.jitter = X(2);
      s.light = Times(ArtHex(0xEAEAEA), light_), s.dark = Times(ArtHex(0xA0A0A0), light_);
      // Each puff starts where the chimney was at its birth, which leaves the trail behind the
      // moving engine.
      DrawSmoke(f, index, s, [&](int born, float* x, float* y) {
        *x = EngineX(born) + train_.ChimneyX(), *y = trackY_ + train_.ChimneyY() - 2;
        return true;
      });
    }
  }
  if (season_ == WINTER)
    for (int k = 0; k < 120; ++k) {
      // Snow falling and blowing a little sideways.
      const float x = std::fmod(ArtUnit(100, k) * width_ + index * X(0.7f) + X(3) * std::sin(index * 0.3f + k), static_cast<float>(width_));
      // Flakes fall between 2.5 and 4.5 units a frame, each at its own pace, and come in again at
      // the top.
      const float y = std::fmod(ArtUnit(101, k) * height_ + index * Y(2.5f + ArtUnit(102, k) * 2), static_cast<float>(height_));
      f.Disc(x, y, X(0.7f + 0.6f * ArtUnit(103, k)), ArtHex(0xFAFCFF), 0.9f);
    }
  return f.Bytes();
}

// Indexes the sky colours in ToolFilm and seeds its grass. The first six follow the word list in
// MakeSceneFilm, where RAISE is spelled "land"; ENGINE is not in that list and is chosen by the
// word "engine".
enum Tool { PLANT, FELL, RAISE, BULLDOZE, TRACK, BUILD, ENGINE };

// The info panel's film of a tool at work or of an engine just bought: a
// patch of country close up.
class ToolFilm {
 public:
  // Lays the scene out on 128 by 96 units and paints the still country into back_. `power` counts
  // only for ENGINE, where it picks the engine and the surroundings; other tools pass -1 for the
  // train's engine. Diesel and electric engines are those of 1965.
  ToolFilm(int width, int height, int frames, Tool tool, int power)
      : width_(width), frames_(frames), tool_(tool), power_(power), sx_(width / 128.f),
        sy_(height / 96.f), groundY_(height * 0.62f), back_(width, height),
        train_(tool == ENGINE ? (power == POWER_STEAM ? FilmSteamEngine() : FilmEngineOf(1965, power)) : -1, 0,
               0.6f * width, 0.1f, 3.f, true) {
    const u32 tops[] = {0x6FA8DC, 0x5A98D8, 0x6A9AC8, 0x7AA8D0, 0x5E9ED8, 0x6FA0D8, 0x4A8FD8};
    const ArtField grass(110 + tool, 64, 16, 3, 0.6f);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        back_.At(x, y) = y < groundY_ ? ArtMix(ArtHex(tops[tool]), ArtHex(0xD8EAF2), y / groundY_)
                                      : ArtMix(ArtHex(0x5C8F34), ArtHex(0x3F6E26), grass.Sample(64.f * x / width, 64.f * y / height));
    // Hills far off.
    for (int x = 0; x < width; ++x)
      for (int y = static_cast<int>(groundY_ - Y(6) - Y(5) * std::sin(x * 0.05f + static_cast<int>(tool))); y < groundY_; ++y)
        back_.Blend(x, y, ArtHex(0x7D9CA8), 1);
    if (tool == ENGINE && power == POWER_STEAM)
      for (int k = 0; k < 4; ++k) Tree(back_, X(10 + 34 * k), groundY_ + Y(4 + 3 * (k % 2)), Y(5), SUMMER, {1, 1, 1}, 130 + k);
    // The wheat stops at 70 units down, where the ballast bed begins. Its stripes are four rows
    // deep and climb one row for every six pixels across, so that they slant.
    if (tool == ENGINE && power == POWER_DIESEL)
      // Ripe wheat in rows along the line, a grain silo behind.
      for (int y = static_cast<int>(groundY_); y < Y(70); ++y)
        for (int x = 0; x < width; ++x)
          back_.At(x, y) = ArtMix(ArtHex(0xD8B850), ArtHex(0xA88A38), (y + x / 6) % 4 < 2 ? 0.2f : 0.6f);
    if (tool == ENGINE && power == POWER_DIESEL) {  // a round grain silo under its dome
      back_.Rod(X(104), groundY_ + Y(2), X(104), groundY_ - Y(26), X(16), ArtHex(0xC8CCD0));
      back_.Ball(X(104), groundY_ - Y(26), X(8), ArtHex(0xB8BCC4));
      // The shaft is drawn again over the lower part of the ball, so that only the dome's top
      // shows above it.
      back_.Rod(X(104), groundY_ + Y(2), X(104), groundY_ - Y(24), X(16), ArtHex(0xC8CCD0));
    }
    if (tool == ENGINE || tool == TRACK) {
      // The ballast bed the track lies on.
      for (int y = static_cast<int>(Y(70)); y < Y(76); ++y)
        for (int x = 0; x < width; ++x) back_.Blend(x, y, ArtHex(0x8C8172), tool == ENGINE ? 1.f : 0.35f);
    }
    if (tool == ENGINE)
      for (int x = 0; x < width; ++x) {
        if (x % 4 < 2) back_.Blend(x, static_cast<int>(Y(71)), ArtHex(0x5A3E28), 1);
        back_.Blend(x, static_cast<int>(Y(70)), ArtHex(0xD0D0D0), 1);
      }
    if (tool == ENGINE && power == POWER_ELECTRIC) {
      // The masts and the contact wire over the line.
      for (float x = X(14); x < width; x += X(50)) {
        back_.Stroke(x, Y(72), x, Y(20), X(1.5f), ArtHex(0x5A5E64));
        back_.Stroke(x, Y(24), x + X(10), Y(24), X(1), ArtHex(0x5A5E64));
      }
      // The wire hangs 27 units down; Frame draws the pantograph and its sparks up to this same
      // height.
      back_.Stroke(0, Y(27), width, Y(27), X(0.6f), ArtHex(0x2A2A30));
    }
  }

  // Draws the whole scene from the index alone over a copy of back_. t runs from 0 to 1 over the
  // film; a film of a single frame takes t = 1, the state at the end of the work, and not its
  // start.
  std::vector<u8> Frame(int index) const {
    Rgb f = back_;
    const float t = frames_ > 1 ? static_cast<float>(index) / (frames_ - 1) : 1;
    const float foot = Y(78);
    switch (tool_) {
      case PLANT:
        for (int k = 0; k < 5; ++k) {
          // Saplings set one after another, each growing into a tree; the
          // gardener digs beside the one he sets now.
          const float grow = ArtClamp01(t * 2.2f - k * 0.28f), x = X(14 + 25 * k), ground = foot - Y(4 * (k % 2));
          if (grow > 0) {
            f.Ball(x, ground + Y(0.5f), X(3.2f), ArtHex(0x6a4a2a));  // the dug earth
            Tree(f, x, ground, Y(2 + 10 * grow), SUMMER, {1, 1, 1}, 120 + k);
          }
        }
        {
          // Turns the same timing round to find the sapling started last, so the gardener moves on
          // just as the next one appears. At t = 0.3 it is floor(2.36) = 2, the third. The cap
          // keeps him at the fifth.
          const float at = std::min(4.f, std::floor(t * 2.2f / 0.28f));
          Worker(f, X(14 + 25 * at) - X(11), foot + Y(2), Y(30), 0.5f + 0.5f * std::sin(index * 0.9f), 2);
        }
        break;
      case FELL:
        for (int k = 0; k < 4; ++k) {
          // Felled in turn: each tips over from its foot and lies on the grass by its stump.
          const float x = X(22 + 30 * k), size = Y(11), fall = ArtClamp01(t * 1.6f - k * 0.3f) * 1.5f;
          // `fall` is the angle from upright, so the sine carries the top to the right and the
          // cosine gives what height is left.
          const float tx = x + std::sin(fall) * size * 1.5f, ty = foot - Y(2) - std::cos(fall) * size * 1.5f;
          if (fall < 1.45f) f.Shadow(x + size * 0.3f, foot, size * 0.8f, size * 0.18f, 0.3f * (1 - fall / 1.5f));
          f.Rod(x, foot - Y(2), tx, ty, X(2.6f), ArtHex(0x5A4030));
          for (const float side : {-0.55f, 0.f, 0.55f})
            f.Ball(tx + std::cos(fall) * side * size * 0.6f, ty + std::sin(fall) * side * size * 0.6f, size * 0.55f,
                   ArtHex(0x3E7A2E) * (0.9f + 0.15f * side));
          f.Block(x - X(2), foot - Y(2.5f), x + X(2), foot, ArtHex(0x8A6A48));  // the stump, its cut face pale
          f.Box(x - X(2), foot - Y(2.5f), x + X(2), foot - Y(2), ArtHex(0xE0C898));
        }
        {
          // Derived from the timing of the falls above, so the woodcutter stands at the tree that
          // started to tip last.
          const int at = std::min(3, static_cast<int>(t * 1.6f / 0.3f));
          Worker(f, X(22 + 30 * at) - X(12), foot + Y(1), Y(30), 0.5f + 0.5f * std::sin(index * 1.1f), 1);
        }
        break;
      case RAISE: {
        // A hill rising out of the field: its slopes lit from the left, grassed, bushes on it.
        const ArtField turf(0x7a11, 64, 16, 3, 0.6f);
        // A bell curve about the picture's middle that grows with t. At the end it is 38 units
        // high in the middle and about 14 at 40 units to either side.
        const auto height = [&](float x) {
          const float u = (x - width_ / 2.f) / X(40);
          return Y(38) * t * std::exp(-u * u);
        };
        for (int x = 0; x < width_; ++x) {
          // The slope is taken from the heights one pixel to either side. It is positive on the
          // left flank, which makes that side lighter; level ground gets 0.75 and the light is
          // full from a slope of about 0.28.
          const float h = height(x), slope = (height(x + 1.f) - height(x - 1.f)) / 2;
          const float light = ArtClamp01(0.75f + 0.9f * slope);
          for (int y = static_cast<int>(foot - h); y < foot; ++y) {
            // The turf is sampled by depth below the hill's surface and not by screen row, so the
            // pattern is lifted with the ground instead of the hill sliding up behind it.
            const float g = turf.Sample(64.f * x / width_, (y - foot + h) / sy_ + 7);
            f.Blend(x, y, ArtHex(0x5C8F34) * ((0.72f + 0.5f * light) * (0.88f + 0.24f * g)), 1);
          }
          // The bright crest fades in while the hill is less than a pixel high, so that no line
          // lies across the flat field at the start.
          f.Blend(x, static_cast<int>(foot - h), ArtHex(0x9ACA58) * (0.8f + 0.4f * light), std::min(1.f, h));
        }
        for (int k = 0; k < 5; ++k) {
          const float bx = width_ / 2.f + X(-30 + 15 * k), by = foot - height(bx) + Y(2);
          // A bush appears once the ground under it has risen more than 5 units.
          if (by < foot - Y(3)) f.Ball(bx, by - Y(2), X(3 + k % 2), ArtHex(0x3E7A2E));
        }
        break;
      }
      case BULLDOZE: {
        // A bulldozer pushes into a house, which falls in a cloud of dust to a heap of rubble.
        const float x0 = X(56), x1 = X(96), fallen = ArtClamp01(t * 1.6f - 0.25f);
        const float h = Y(26) * (1 - fallen), rubble = Y(10) * ArtClamp01(t * 1.5f - 0.2f);
        // The last 2 units of wall are not drawn, as the rubble heap takes their place.
        if (h > Y(2)) {
          f.Shadow((x0 + x1) / 2 + X(4), foot, (x1 - x0) * 0.65f, Y(2.5f), 0.35f);
          f.Block(x0, foot - h, x1, foot, ArtHex(0xE0CCA2));  // plastered walls
          for (const float wx : {0.15f, 0.62f})
            if (h > Y(14)) {
              const float l = x0 + (x1 - x0) * wx, top = foot - h + Y(4);
              f.Block(l - X(0.6f), top - Y(0.6f), l + X(8.6f), top + Y(7.6f), ArtHex(0xF4F0E8));  // the frame
              f.Block(l, top, l + X(8), top + Y(7), ArtHex(0x34465a));
              f.Box(l + X(3.7f), top, l + X(4.3f), top + Y(7), ArtHex(0xF4F0E8));
            }
          f.Block(x0 + (x1 - x0) * 0.42f, foot - std::min(h, Y(11)), x0 + (x1 - x0) * 0.58f, foot, ArtHex(0x6a3a22));  // the door
          const float top = foot - h, ridge = top - Y(13) * (1 - fallen);
          f.Triangle(x0 - X(3), top, (x0 + x1) / 2, ridge, x1 + X(3), top, ArtHex(0xA0442A));
          for (int row = 1; row < 4; ++row) {  // the tiles' courses, darker to the right
            // The courses widen with the distance below the ridge and so stay inside the roof: the
            // second of the three lies halfway down and is half as wide as the eaves.
            const float ry = ridge + (top - ridge) * row / 4.f, half = (x1 - x0 + X(6)) / 2 * row / 4.f;
            f.Box((x0 + x1) / 2 - half, ry, (x0 + x1) / 2 + half, ry + Y(0.6f), ArtHex(0x6A2A1A));
          }
          f.Triangle((x0 + x1) / 2, ridge, x1 + X(3), top, (x0 + x1) / 2, top, ArtHex(0x5a2010), 0.35f);
          f.Block(x1 - X(10), ridge + Y(2), x1 - X(6), ridge + Y(8), ArtHex(0x8A4A34));  // the chimney
        }
        // The rubble heap: broken plaster, bricks, tiles and beams.
        f.Triangle(x0 - X(8), foot, (x0 + x1) / 2, foot - rubble * 0.8f, x1 + X(8), foot, ArtHex(0x8A7A6A));
        for (int k = 0; k < 14; ++k) {
          const float along = ArtUnit(k, 141), bx = x0 - X(4) + (x1 - x0 + X(8)) * along;
          // The pieces are stacked within the heap's outline, up to their full height in the
          // middle and a fifth of it at the ends.
          const float by = foot - rubble * (0.2f + 0.6f * ArtUnit(k, 142)) * (1 - 1.6f * std::fabs(along - 0.5f));
          const float size = X(1.5f + 2.5f * ArtUnit(k, 143)) * ArtClamp01(rubble / Y(3));
          const u32 kinds[4] = {0xD8C4A0, 0xB8643C, 0xA0442A, 0x6A4A30};
          // Every fifth piece is a beam; the others go through plaster, brick and tile in turn.
          if (k % 5 == 4) f.Rod(bx - size * 1.5f, by + size * 0.4f, bx + size * 1.5f, by - size * 0.4f, size * 0.6f, ArtHex(kinds[3]));
          else f.Block(bx - size, by - size * 0.6f, bx + size, by + size * 0.6f, ArtHex(kinds[k % 3]));
        }
        // The bulldozer: tracks on their wheels, the yellow body and cab, the blade before it.
        const float bx = X(8) + (x0 - X(34)) * ArtClamp01(t * 2.f), shake = index % 2 ? Y(0.4f) : 0.f;
        f.Shadow(bx + X(12), foot, X(16), Y(2), 0.4f);
        f.Block(bx, foot - Y(7), bx + X(26), foot, ArtHex(0x2a2a2c));
        for (int w = 0; w < 4; ++w) f.Ball(bx + X(3.5f + 6.3f * w), foot - Y(3.5f), X(2.6f), ArtHex(0x6a6a70));
        f.Block(bx + X(2), foot - Y(17) - shake, bx + X(24), foot - Y(7) - shake, ArtHex(0xE8B020));
        f.Block(bx + X(4), foot - Y(27) - shake, bx + X(15), foot - Y(17) - shake, ArtHex(0xE8B020));
        f.Block(bx + X(6), foot - Y(25) - shake, bx + X(13), foot - Y(19) - shake, ArtHex(0x4a6a80));  // the cab's window
        f.Rod(bx + X(19), foot - Y(17) - shake, bx + X(19), foot - Y(26) - shake, X(1.6f), ArtHex(0x3a3a3c));  // the exhaust
        f.Rod(bx + X(24), foot - Y(12), bx + X(29), foot - Y(9), X(1.6f), ArtHex(0x5a5a5e));  // the arm
        f.Block(bx + X(28), foot - Y(15), bx + X(31), foot, ArtHex(0x9aa0a8));  // the blade
        Smoke dust;
        dust.life = 10, dust.drift = X(0.6f), dust.rise = Y(0.4f), dust.size = X(3), dust.growth = X(0.6f), dust.jitter = X(30);
        dust.light = ArtHex(0xD8CCB4), dust.dark = ArtHex(0xA89C88);
        DrawSmoke(f, index, dust, [&](int born, float* px, float* py) {
          // Puffs are let out only for births within the given stretch: with 40 frames, those from
          // 9 to 29, while the house is falling. The wide jitter spreads them along its whole
          // front.
          return *px = (x0 + x1) / 2, *py = foot - Y(6), born > frames_ / 5 && born < frames_ * 3 / 4;
        });
        Smoke fumes;
        fumes.life = 8, fumes.drift = X(-0.6f), fumes.rise = Y(1), fumes.size = X(1), fumes.growth = X(0.3f), fumes.jitter = X(0.5f);
        fumes.light = ArtHex(0x8a8a8e), fumes.dark = ArtHex(0x4a4a4e);
        DrawSmoke(f, index, fumes, [&](int born, float* px, float* py) {
          // Repeats the reckoning of `bx` for the frame of birth, so a change to the bulldozer's
          // run has to be made in both places. The floor of 1 avoids dividing by zero in a film of
          // one frame.
          return *px = X(8) + (x0 - X(34)) * ArtClamp01(static_cast<float>(born) / std::max(1, frames_ - 1) * 2.f) + X(19), *py = foot - Y(27), true;
        });
        break;
      }
      case TRACK: {
        // Sleepers laid ahead on the ballast and rails spiked down behind, left
        // to right, the platelayer hammering at the rail's end.
        const float laid = t * (width_ + X(20));
        for (float x = X(2); x < laid && x < width_; x += X(5)) f.Block(x, Y(71), x + X(2.6f), Y(74.5f), ArtHex(0x6A4A30));
        const float end = std::max(0.f, laid - X(16));
        if (end > 0) {
          f.Rod(0, Y(70.3f), end, Y(70.3f), Y(1.6f), ArtHex(0x9aa0a8));
          f.Box(0, Y(69.6f), end, Y(70), ArtHex(0xE8ECF0));  // the rail's bright head
        }
        // The platelayer keeps to the rail's end until the sleepers reach the edge, then stays 16
        // units inside the picture.
        const float gx = std::min(laid, static_cast<float>(width_)) - X(16);
        Worker(f, gx, Y(72), Y(34), 0.5f + 0.5f * std::sin(index * 1.3f), 0);
        break;
      }
      case BUILD: {
        // A station house going up in brick by a crane: walls course by course,
        // its windows, then the roof, then its flag.
        const float x0 = X(38), x1 = X(86), h = Y(24) * ArtClamp01(t * 1.6f);
        if (h > 0) {
          f.Block(x0, foot - h, x1, foot, ArtHex(0xB8643C));
          for (float y = foot - Y(2.5f); y > foot - h; y -= Y(2.5f)) {  // the courses and their joints
            f.Box(x0, y, x1, y + Y(0.5f), ArtHex(0xD8C8B0), 0.8f);
            const int course = static_cast<int>((foot - y) / Y(2.5f));
            // Every other course starts half a brick further in, so the joints are staggered as in
            // real brickwork.
            for (float jx = x0 + (course % 2 ? X(2.5f) : 0.f); jx < x1; jx += X(5)) f.Box(jx, y - Y(2), jx + X(0.5f), y, ArtHex(0xD8C8B0), 0.7f);
          }
          for (const float wx : {0.12f, 0.68f})
            if (h > Y(16)) {
              // The windows hang at a fixed height above the ground and appear once the wall has
              // passed 16 units, so they do not climb with it.
              const float l = x0 + (x1 - x0) * wx, top = foot - Y(16);
              f.Block(l, top, l + X(9), top + Y(9), ArtHex(0xF0ECE0));
              f.Block(l + X(1), top + Y(1), l + X(8), top + Y(8), ArtHex(0x34465a));
            }
          if (h > Y(12)) f.Block(x0 + (x1 - x0) * 0.42f, foot - Y(12), x0 + (x1 - x0) * 0.58f, foot, ArtHex(0x5a3a22));
        }
        const float top = foot - h, ridge = top - Y(14) * ArtClamp01((t - 0.65f) * 5);
        if (t > 0.65f) {
          f.Triangle(x0 - X(4), top, (x0 + x1) / 2, ridge, x1 + X(4), top, ArtHex(0x5E4A5A));
          f.Triangle((x0 + x1) / 2, ridge, x1 + X(4), top, (x0 + x1) / 2, top, ArtHex(0x2a1a2a), 0.35f);
        }
        if (t > 0.85f) {
          f.Rod((x0 + x1) / 2, ridge, (x0 + x1) / 2, ridge - Y(12), X(1), ArtHex(0xE8E4DC));
          // The flag is made of columns one pixel wide. Taking the index off the phase sends the
          // wave outward from the pole.
          for (int i = 0; i < X(10); ++i)
            f.Box((x0 + x1) / 2 + i, ridge - Y(12) + Y(1) * std::sin(i * 0.6f - index), (x0 + x1) / 2 + i + 1,
                  ridge - Y(6) + Y(1) * std::sin(i * 0.6f - index), ArtHex(0x1E3C9A));
        } else {
          // The crane: a braced mast, its jib, the counterweight, the hook with a load of bricks.
          const float mx = x1 + X(14), jib = foot - Y(44);
          f.Shadow(mx, foot, X(8), Y(1.5f), 0.35f);
          for (const float side : {-1.f, 1.f}) f.Rod(mx + side * X(2), foot, mx + side * X(2), jib, X(1), ArtHex(0xD89A20));
          for (float y = foot; y > jib + Y(4); y -= Y(5)) f.Stroke(mx - X(2), y, mx + X(2), y - Y(5), X(0.5f), ArtHex(0xB07A18));
          f.Rod(mx + X(12), jib, x0 - X(4), jib, X(1.4f), ArtHex(0xD89A20));
          f.Stroke(mx, jib - Y(8), x0 + X(6), jib, X(0.5f), ArtHex(0x4a4a4e));
          f.Stroke(mx, jib - Y(8), mx + X(12), jib, X(0.5f), ArtHex(0x4a4a4e));
          f.Rod(mx, jib, mx, jib - Y(9), X(1.2f), ArtHex(0xD89A20));
          f.Block(mx + X(8), jib + Y(0.5f), mx + X(13), jib + Y(5), ArtHex(0x6a6a70));  // the counterweight
          // The hook swings along the jib between 48 and 82 units, inside the walls at 38 and 86,
          // and the load keeps 6 units above their top as they rise.
          const float hook = x0 + X(10) + (x1 - x0 - X(14)) * (0.5f + 0.5f * std::sin(index * 0.5f)), load = top - Y(6);
          f.Stroke(hook, jib, hook, load - Y(2), X(0.5f), ArtHex(0x2A2A30));
          f.Block(hook - X(4), load - Y(2), hook + X(4), load + Y(2), ArtHex(0xB8643C));
          f.Box(hook - X(4), load - Y(0.3f), hook + X(4), load + Y(0.3f), ArtHex(0xD8C8B0));
        }
        break;
      }
      case ENGINE: {
        if (train_.Empty()) break;
        // Unlike the smoke's own copy of this formula below, this one takes the current frame.
        // Both have to stay alike, or the smoke would leave the chimney.
        const float engineX = width_ + train_.Front() - t * (width_ + train_.Length() + X(10)) * 0.9f;
        train_.Draw(f, engineX, static_cast<int>(Y(70)), index);
        if (power_ != POWER_ELECTRIC) {
          Smoke s;
          s.life = 12, s.drift = X(1), s.rise = Y(0.9f), s.size = X(1.2f), s.growth = X(0.3f), s.jitter = X(1);
          // Diesel fumes are darker than steam and last half as long, 6 frames instead of 12.
          if (power_ == POWER_DIESEL) s.light = ArtHex(0x6A6A70), s.dark = ArtHex(0x3A3A40), s.life = 6;
          DrawSmoke(f, index, s, [&](int born, float* px, float* py) {
            const float bt = frames_ > 1 ? static_cast<float>(born) / (frames_ - 1) : 1;
            *px = width_ + train_.Front() - bt * (width_ + train_.Length() + X(10)) * 0.9f + train_.ChimneyX();
            *py = Y(70) + train_.ChimneyY() - 1;
            return true;
          });
        } else {
          // The pantograph's top, the engine's highest point, touches the wire.
          const float pan = engineX + train_.ChimneyX();
          f.Stroke(pan, Y(70) + train_.ChimneyY(), pan, Y(27), X(0.8f), ArtHex(0x2A2A30));
          if (index % 3 == 0) f.Disc(pan, Y(27), X(1.5f), ArtHex(0xC0E0FF), 0.9f);  // a spark at the wire
        }
        break;
      }
    }
    return f.Bytes();
  }

 private:
  int width_, frames_;
  Tool tool_;
  int power_;
  // Pixels per unit of the 128 by 96 sheet, which X() and Y() apply, and the row where the sky
  // meets the ground.
  float sx_, sy_, groundY_;
  Rgb back_;
  FilmTrain train_;
  float X(float x) const { return x * sx_; }
  float Y(float y) const { return y * sy_; }
};

}  // namespace

// Takes three forms: "chapter:coast:1900:summer:noon:ship", "tool:plant" and "engine:steam". The
// number of parts has to be right and each word must be in its list; otherwise the result is an
// empty film.
SampleFilm MakeSceneFilm(const std::string& word, int width, int height, int frames) {
  const std::vector<std::string> w = SplitWords(word);
  if (w.size() == 6 && w[0] == "chapter") {
    const int land = IndexOf(w[1], {"meadows", "coast", "highlands"});
    const int season = IndexOf(w[3], {"spring", "summer", "autumn", "winter"});
    const int hour = IndexOf(w[4], {"morning", "noon", "evening", "night"});
    const int mark = IndexOf(w[5], {"windmill", "ship", "bridge", "mine", "lighthouse", "town", "factory", "fireworks"});
    char* end = nullptr;
    const long year = std::strtol(w[2].c_str(), &end, 10);
    // The test of `*end` refuses a year with other characters after its digits, such as "1900a". A
    // number too large for a long comes back from strtol as its limit and so fails the range of
    // 1800 to 2100.
    if (land < 0 || season < 0 || hour < 0 || mark < 0 || w[2].empty() || *end || year < 1800 || year > 2100) return {};
    return LazyFilm<ChapterFilm>(width, height, frames, static_cast<Land>(land), static_cast<int>(year),
                                 static_cast<Season>(season), static_cast<Hour>(hour), static_cast<Landmark>(mark));
  }
  if (w.size() == 2 && (w[0] == "tool" || w[0] == "engine")) {
    const int tool = w[0] == "engine" ? ENGINE : IndexOf(w[1], {"plant", "fell", "land", "bulldoze", "track", "build"});
    // The position in the list is handed on as the POWER_ value, so the order has to match those
    // constants. For a tool the 0 only gets past the check below, since ToolFilm looks at the
    // power for ENGINE alone.
    const int power = w[0] == "engine" ? IndexOf(w[1], {"steam", "diesel", "electric"}) : 0;
    if (tool < 0 || power < 0) return {};
    return LazyFilm<ToolFilm>(width, height, frames, static_cast<Tool>(tool), power);
  }
  return {};
}
