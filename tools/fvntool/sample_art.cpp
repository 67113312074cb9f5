// The picture kit of the sample art (see sample_art.h).
#include "tools/fvntool/sample_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>


namespace {

inline u32 Mix32(u32 x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

float Fade(float t) { return t * t * (3 - 2 * t); }

}  // namespace

ArtColour ArtMix(ArtColour a, ArtColour b, float t) { return a + (b - a) * t; }

ArtColour ArtHex(u32 rgb) {
  return {static_cast<float>(rgb >> 16 & 255), static_cast<float>(rgb >> 8 & 255), static_cast<float>(rgb & 255)};
}

u32 ArtHash(u32 a, u32 b, u32 c, u32 d) {
  const u32 h = Mix32(b * 0x85EBCA77u + c * 0xC2B2AE3Du + d * 0x27D4EB2Fu + 0x165667B1u);
  return Mix32(a * 0x9E3779B1u + h);
}

float ArtUnit(u32 a, u32 b, u32 c, u32 d) { return static_cast<float>(ArtHash(a, b, c, d) >> 8) / 16777216.0f; }

float ArtClamp01(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

float ArtSmoothStep(float e0, float e1, float x) { return Fade(ArtClamp01((x - e0) / (e1 - e0))); }

ArtField::ArtField(u32 seed, int size, int cells, int octaves, float gain)
    : size_(size), values_(static_cast<size_t>(size * size), 0.f) {
  float amplitude = 1, total = 0;
  std::vector<float> lattice;
  for (int o = 0; o < octaves && cells <= size; ++o, cells *= 2, amplitude *= gain) {
    lattice.resize(static_cast<size_t>(cells * cells));
    for (int j = 0; j < cells; ++j)
      for (int i = 0; i < cells; ++i) lattice[static_cast<size_t>(j * cells + i)] = ArtUnit(seed, o, i, j);
    const float step = static_cast<float>(cells) / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
      const float fy = y * step;
      const int j0 = static_cast<int>(fy), j1 = (j0 + 1) % cells;
      const float ty = Fade(fy - j0);
      for (int x = 0; x < size; ++x) {
        const float fx = x * step;
        const int i0 = static_cast<int>(fx), i1 = (i0 + 1) % cells;
        const float tx = Fade(fx - i0);
        const float a = lattice[static_cast<size_t>(j0 * cells + i0)], b = lattice[static_cast<size_t>(j0 * cells + i1)];
        const float c = lattice[static_cast<size_t>(j1 * cells + i0)], d = lattice[static_cast<size_t>(j1 * cells + i1)];
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        values_[static_cast<size_t>(y * size + x)] += (top + (bottom - top) * ty) * amplitude;
      }
    }
    total += amplitude;
  }
  if (total > 0)
    for (float& v : values_) v /= total;
}

float ArtField::At(int x, int y) const {
  x %= size_;
  y %= size_;
  if (x < 0) x += size_;
  if (y < 0) y += size_;
  return values_[static_cast<size_t>(y * size_ + x)];
}

float ArtField::Sample(float x, float y) const {
  const float fx = std::floor(x), fy = std::floor(y);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  const float tx = x - fx, ty = y - fy;
  const float top = At(i, j) + (At(i + 1, j) - At(i, j)) * tx;
  const float bottom = At(i, j + 1) + (At(i + 1, j + 1) - At(i, j + 1)) * tx;
  return top + (bottom - top) * ty;
}

namespace {

// Half the size; the picture is taken as moved right by padX and down by
// padY pixels (0 or 1), the pixels moved in being empty.
ArtImage Shrink(const ArtImage& image, int padX, int padY) {
  ArtImage out((image.width + padX + 1) / 2, (image.height + padY + 1) / 2);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      ArtColour sum;
      float cover = 0;
      for (int dy = 0; dy < 2; ++dy) {
        const int sy = 2 * y + dy - padY;
        if (sy < 0 || sy >= image.height) continue;
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = 2 * x + dx - padX;
          if (sx < 0 || sx >= image.width) continue;
          const size_t at = static_cast<size_t>(sy * image.width + sx);
          const float c = image.cover[at];
          if (c <= 0) continue;
          sum = sum + image.colour[at] * c;
          cover += c;
        }
      }
      const size_t at = static_cast<size_t>(y * out.width + x);
      if (cover > 0) out.colour[at] = sum * (1 / cover);
      out.cover[at] = cover / 4;
    }
  return out;
}

}  // namespace

ArtImage ArtShrink(const ArtImage& image) { return Shrink(image, 0, 0); }

void ArtParallel(int count, const std::function<void(int)>& job) {
  // A few threads at most, and only for long batches: the tool shares its
  // machine with builds and tests, and a thread costs more than a few pictures.
  const int workers = std::min({4, count / 16, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))});
  if (workers <= 1) {
    for (int i = 0; i < count; ++i) job(i);
    return;
  }
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> threads;
  for (int t = 1; t < workers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

ArtPalette::ArtPalette(const u8 rgb[768], const std::vector<int>& reserved)
    : cache_(new std::atomic<u8>[1u << 18]) {
  for (u32 i = 0; i < (1u << 18); ++i) cache_[i].store(0, std::memory_order_relaxed);
  for (int i = 0; i < 256; ++i) {
    colours_[i] = {static_cast<float>(rgb[3 * i]), static_cast<float>(rgb[3 * i + 1]), static_cast<float>(rgb[3 * i + 2])};
    allowed_[i] = i != 0;
  }
  for (int i : reserved)
    if (i >= 0 && i < 256) allowed_[i] = false;
}

ArtColour ArtPalette::Colour(int index) const { return colours_[index & 255]; }

u8 ArtPalette::Nearest(ArtColour c) const {
  auto level = [](float v) {
    const float l = v * (63.0f / 255.0f) + 0.5f;
    return static_cast<u32>(l < 0 ? 0 : (l >= 63 ? 63 : l));
  };
  const u32 r = level(c.r), g = level(c.g), b = level(c.b);
  std::atomic<u8>& slot = cache_[r << 12 | g << 6 | b];
  if (const u8 known = slot.load(std::memory_order_relaxed)) return known;
  const float want[3] = {r * 255.0f / 63.0f, g * 255.0f / 63.0f, b * 255.0f / 63.0f};
  float best = -1;
  int bestIndex = 1;
  for (int i = 1; i < 256; ++i) {
    if (!allowed_[i]) continue;
    const float dr = colours_[i].r - want[0], dg = colours_[i].g - want[1], db = colours_[i].b - want[2];
    const float d = dr * dr + dg * dg + db * db;
    if (best < 0 || d < best) {
      best = d;
      bestIndex = i;
    }
  }
  slot.store(static_cast<u8>(bestIndex), std::memory_order_relaxed);  // any thread finds the same
  return static_cast<u8>(bestIndex);
}

std::vector<u8> ArtQuantise(const ArtImage& image, const ArtPalette& palette, float cut) {
  std::vector<u8> out(image.colour.size(), 0);
  for (size_t i = 0; i < out.size(); ++i)
    if (image.cover[i] >= cut) out[i] = palette.Nearest(image.colour[i]);
  return out;
}

ImageEntrySource ArtTextureEntry(const ArtImage& picture, const ArtPalette& palette, int paletteSet) {
  ImageEntrySource entry;
  entry.flags = LAYER_BASE | LAYER_TOP;
  entry.paletteNumber = paletteSet;
  ArtImage level = picture;
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    if (z > 0) level = ArtShrink(level);
    const std::vector<u8> indices = ArtQuantise(level, palette);
    entry.sequences.push_back({{}, {MakeRawFrame(indices.data(), level.width, level.height, 0, 0, false, z)}});
    entry.sequenceIndex[z][0] = entry.sequenceIndex[z][1] = z;
  }
  return entry;
}

namespace {

// The covered part of a picture, a pixel of margin kept; the anchor moves with it.
ArtImage Cropped(const ArtImage& image, int* anchorX, int* anchorY) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.cover[static_cast<size_t>(y * image.width + x)] > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return ArtImage(1, 1);
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(image.width - 1, x1 + 1), y1 = std::min(image.height - 1, y1 + 1);
  if (x0 == 0 && y0 == 0 && x1 == image.width - 1 && y1 == image.height - 1) return image;
  ArtImage out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const size_t from = static_cast<size_t>((y + y0) * image.width + x + x0), to = static_cast<size_t>(y * out.width + x);
      out.colour[to] = image.colour[from];
      out.cover[to] = image.cover[from];
    }
  *anchorX -= x0;
  *anchorY -= y0;
  return out;
}

// A run-coded frame of the covered pixels, cut to their box; an empty
// picture gives one clear pixel at the anchor.
bool SpriteFrame(const std::vector<u8>& indices, int width, int height, int anchorX, int anchorY, int zoom,
                 ImageFrameSource* out) {
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (indices[static_cast<size_t>(y * width + x)]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) {
    const CodedPixel clear{CODED_CLEAR, 0};
    return MakeCodedFrame(&clear, 1, 1, 0, 0, zoom, out);
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<CodedPixel> coded(static_cast<size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const u8 index = indices[static_cast<size_t>((y + y0) * width + x + x0)];
      coded[static_cast<size_t>(y * w + x)] = index ? CodedPixel{CODED_INDEX, index} : CodedPixel{CODED_CLEAR, 0};
    }
  return MakeCodedFrame(coded.data(), w, h, x0 - anchorX, y0 - anchorY, zoom, out);
}

}  // namespace

namespace {

constexpr u8 kShadowShade = 1;  // the shade table of shadows: darkens lightly

// The picture on a canvas of the given box (left, top relative to the anchor).
ArtImage Placed(const ArtPicture& p, int left, int top, int width, int height) {
  ArtImage out(width, height);
  for (int y = 0; y < p.image.height; ++y)
    for (int x = 0; x < p.image.width; ++x) {
      const int tx = x - p.anchorX - left, ty = y - p.anchorY - top;
      if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
      const size_t from = static_cast<size_t>(y * p.image.width + x), to = static_cast<size_t>(ty * width + tx);
      out.colour[to] = p.image.colour[from];
      out.cover[to] = p.image.cover[from];
    }
  return out;
}

// The frames on one canvas cut to what any of them covers, a pixel of
// margin kept; the shared anchor is returned.
std::vector<ArtImage> OnOneCanvas(const std::vector<ArtPicture>& frames, int* anchorX, int* anchorY) {
  if (frames.size() == 1) {
    *anchorX = frames[0].anchorX, *anchorY = frames[0].anchorY;
    return {Cropped(frames[0].image, anchorX, anchorY)};
  }
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
  for (const ArtPicture& f : frames)
    for (int y = 0; y < f.image.height; ++y)
      for (int x = 0; x < f.image.width; ++x)
        if (f.image.cover[static_cast<size_t>(y * f.image.width + x)] > 0) {
          x0 = std::min(x0, x - f.anchorX), x1 = std::max(x1, x - f.anchorX);
          y0 = std::min(y0, y - f.anchorY), y1 = std::max(y1, y - f.anchorY);
        }
  if (x1 < x0) x0 = x1 = y0 = y1 = 0;
  --x0, --y0, ++x1, ++y1;
  std::vector<ArtImage> out;
  for (const ArtPicture& f : frames) out.push_back(Placed(f, x0, y0, x1 - x0 + 1, y1 - y0 + 1));
  *anchorX = -x0, *anchorY = -y0;
  return out;
}

// Halved with the anchor kept on a pixel corner.
ArtImage ShrinkAround(const ArtImage& image, int* anchorX, int* anchorY) {
  const int padX = *anchorX & 1, padY = *anchorY & 1;
  *anchorX = (*anchorX + padX) / 2;
  *anchorY = (*anchorY + padY) / 2;
  return Shrink(image, padX, padY);
}

// The shadow's pixels that the picture leaves uncovered, as a frame of shade runs.
void ShadowFrame(const ArtImage& shadow, int shadowX, int shadowY, const std::vector<u8>& picture, int width,
                 int height, int anchorX, int anchorY, int zoom, ImageFrameSource* out) {
  int x0 = shadow.width, y0 = shadow.height, x1 = -1, y1 = -1;
  std::vector<bool> dark(shadow.cover.size(), false);
  for (int y = 0; y < shadow.height; ++y)
    for (int x = 0; x < shadow.width; ++x) {
      const size_t at = static_cast<size_t>(y * shadow.width + x);
      if (shadow.cover[at] < 0.5f) continue;
      const int px = x - shadowX + anchorX, py = y - shadowY + anchorY;
      if (px >= 0 && py >= 0 && px < width && py < height && picture[static_cast<size_t>(py * width + px)]) continue;
      dark[at] = true;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  if (x1 < 0) {
    const CodedPixel clear{CODED_CLEAR, 0};
    MakeCodedFrame(&clear, 1, 1, 0, 0, zoom, out);
    return;
  }
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  std::vector<CodedPixel> coded(static_cast<size_t>(w * h), CodedPixel{CODED_CLEAR, 0});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dark[static_cast<size_t>((y + y0) * shadow.width + x + x0)]) coded[static_cast<size_t>(y * w + x)] = {CODED_SHADE, kShadowShade};
  MakeCodedFrame(coded.data(), w, h, x0 - shadowX, y0 - shadowY, zoom, out);
}

}  // namespace

ImageEntrySource ArtSpriteEntry(const ArtSprite& sprite, const ArtPalette& palette, int paletteSet) {
  ImageEntrySource entry;
  entry.flags = LAYER_BASE | LAYER_TOP;
  entry.paletteNumber = paletteSet;
  int anchorX, anchorY;
  std::vector<ArtImage> levels = OnOneCanvas(sprite.frames, &anchorX, &anchorY);
  const bool shadowed = sprite.shadow.image.width > 0;
  ArtImage shadow = sprite.shadow.image;
  int shadowX = sprite.shadow.anchorX, shadowY = sprite.shadow.anchorY;
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    if (z > 0) {
      int x = anchorX, y = anchorY;
      for (ArtImage& level : levels) {
        x = anchorX, y = anchorY;
        level = ShrinkAround(level, &x, &y);
      }
      anchorX = x, anchorY = y;
      if (shadowed) shadow = ShrinkAround(shadow, &shadowX, &shadowY);
    }
    const int width = levels[0].width, height = levels[0].height;
    const std::vector<u8> first = ArtQuantise(levels[0], palette);
    ImageSequenceSource sequence;
    sequence.ticks = sprite.ticks;
    for (size_t k = 0; k < levels.size(); ++k) {
      std::vector<u8> indices = k == 0 ? first : ArtQuantise(levels[k], palette);
      if (k > 0)
        for (size_t i = 0; i < indices.size(); ++i)
          if (indices[i] == first[i]) indices[i] = 0;
      ImageFrameSource frame;
      SpriteFrame(indices, width, height, anchorX, anchorY, z, &frame);
      sequence.frames.push_back(frame);
    }
    entry.sequenceIndex[z][0] = entry.sequenceIndex[z][1] = static_cast<i32>(entry.sequences.size());
    entry.sequences.push_back(sequence);
    if (shadowed) {
      ImageFrameSource frame;
      ShadowFrame(shadow, shadowX, shadowY, first, width, height, anchorX, anchorY, z, &frame);
      entry.sequenceIndex[z][1] = static_cast<i32>(entry.sequences.size());
      entry.sequences.push_back({{}, {frame}});
    }
  }
  return entry;
}

ImageEntrySource ArtSpriteEntry(const ArtImage& picture, int anchorX, int anchorY, const ArtPalette& palette,
                                int paletteSet) {
  ArtSprite sprite;
  sprite.frames.push_back({picture, anchorX, anchorY});
  return ArtSpriteEntry(sprite, palette, paletteSet);
}

bool ArtEncodeBank(const std::vector<ImageEntrySource>& entries, std::string* bytes, std::string* error) {
  std::vector<u8> encoded;
  if (!EncodeImageBank(entries, &encoded, error)) return false;
  bytes->assign(encoded.begin(), encoded.end());
  return true;
}

// ---------------------------------------------------------------------------
// Solids in the map's projection.

namespace {

struct Vec {
  float x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Normalised(Vec a) {
  const float l = std::sqrt(Dot(a, a));
  return l > 0 ? a * (1 / l) : Vec{0, 0, 1};
}

constexpr float kRoot2 = 1.41421356f;
constexpr float kHeightScale = 1.22474487f;  // screen pixels per sub-unit of height
// Into the screen in the view's ground frame (u, v, z): down the slope of
// the view, toward the back of the map.
const Vec kForward = {-0.61237244f, -0.61237244f, -0.5f};
const Vec kRight = {0.70710678f, -0.70710678f, 0.f};
const Vec kUp = {-0.35355339f, -0.35355339f, 0.8660254f};
// Toward the light, in the view's ground frame: high up on the left of the
// screen, a little behind, the same in every rotation: the faces turned to
// the left are lit, those turned to the right are in shade.
const Vec kLight = Normalised({-0.55f, 0.35f, 0.75f});

// Map frame (x east, y south) to the view's ground frame for a rotation, and back.
inline Vec ToView(int r, Vec p) {
  switch (r & 3) {
    case 0: return p;
    case 1: return {p.y, -p.x, p.z};
    case 2: return {-p.x, -p.y, p.z};
    default: return {-p.y, p.x, p.z};
  }
}
inline Vec FromView(int r, Vec p) {
  switch (r & 3) {
    case 0: return p;
    case 1: return {-p.y, p.x, p.z};
    case 2: return {-p.x, -p.y, p.z};
    default: return {p.y, -p.x, p.z};
  }
}

// A solid's frame: its base centre and its turn about the vertical.
Vec ToLocal(const ArtSolid& s, Vec p) {
  const Vec d = {p.x - s.x, p.y - s.y, p.z - s.z};
  const float c = std::cos(s.turn), n = std::sin(s.turn);
  return {c * d.x + n * d.y, -n * d.x + c * d.y, d.z};
}
Vec LocalDirection(const ArtSolid& s, Vec d) {
  const float c = std::cos(s.turn), n = std::sin(s.turn);
  return {c * d.x + n * d.y, -n * d.x + c * d.y, d.z};
}
Vec FromLocalDirection(const ArtSolid& s, Vec d) {
  const float c = std::cos(s.turn), n = std::sin(s.turn);
  return {c * d.x - n * d.y, n * d.x + c * d.y, d.z};
}

// The part [t0, t1] of a ray inside a solid, and the outward normal where it enters.
struct Span {
  float t0, t1;
  Vec normal;
};

// Clips the span to the half-space n . p <= d; false when nothing is left.
inline bool ClipPlane(Vec origin, Vec dir, Vec n, float d, Span* s) {
  const float denominator = Dot(n, dir), distance = d - Dot(n, origin);
  if (std::fabs(denominator) < 1e-7f) return distance >= 0;
  const float t = distance / denominator;
  if (denominator < 0) {  // entering
    if (t > s->t0) {
      s->t0 = t;
      s->normal = n;
    }
  } else if (t < s->t1) {
    s->t1 = t;
  }
  return s->t0 <= s->t1;
}

// Clips the span to q(t) = a t^2 + b t + c <= 0 (the inside of a quadric);
// `gradient` gives the outward normal at a point. Where the inside is two
// pieces, the nearer one that meets the span is kept.
template <typename Gradient>
bool ClipQuadric(float a, float b, float c, Vec origin, Vec dir, Gradient gradient, Span* s) {
  float enter, leave;
  if (std::fabs(a) < 1e-9f) {
    if (std::fabs(b) < 1e-9f) return c <= 0;
    const float t = -c / b;
    if (b < 0) enter = t, leave = 1e30f;
    else enter = -1e30f, leave = t;
  } else {
    const float disc = b * b - 4 * a * c;
    if (disc < 0) return a < 0;  // a < 0: inside everywhere
    const float root = std::sqrt(disc);
    float r0 = (-b - root) / (2 * a), r1 = (-b + root) / (2 * a);
    if (r0 > r1) std::swap(r0, r1);
    if (a > 0) {
      enter = r0, leave = r1;
    } else if (s->t0 < r0) {  // inside before r0 and after r1: the nearer piece
      enter = -1e30f, leave = r0;
      if (leave < s->t0) enter = r1, leave = 1e30f;
    } else {
      enter = r1, leave = 1e30f;
    }
  }
  if (enter > s->t0) {
    s->t0 = enter;
    s->normal = gradient(origin + dir * enter);
  }
  s->t1 = std::min(s->t1, leave);
  return s->t0 <= s->t1;
}

// The ray's span inside the solid, in the solid's frame.
bool Intersect(const ArtSolid& s, Vec o, Vec d, Span* span) {
  const float hx = std::max(s.halfX, 0.01f), hy = std::max(s.halfY, 0.01f), h = std::max(s.height, 0.01f);
  span->t0 = -1e30f;
  span->t1 = 1e30f;
  span->normal = {0, 0, 1};
  if (!ClipPlane(o, d, {0, 0, -1}, 0, span)) return false;
  switch (s.shape) {
    case ArtShape::Box:
      return ClipPlane(o, d, {1, 0, 0}, hx, span) && ClipPlane(o, d, {-1, 0, 0}, hx, span) &&
             ClipPlane(o, d, {0, 1, 0}, hy, span) && ClipPlane(o, d, {0, -1, 0}, hy, span) &&
             ClipPlane(o, d, {0, 0, 1}, h, span);
    case ArtShape::Wedge: {
      // Full height at -x, `top` of it at +x: z <= h - (1 - top) h (x + hx) / 2hx.
      const float slope = (1 - s.top) * h / (2 * hx);
      return ClipPlane(o, d, {1, 0, 0}, hx, span) && ClipPlane(o, d, {-1, 0, 0}, hx, span) &&
             ClipPlane(o, d, {0, 1, 0}, hy, span) && ClipPlane(o, d, {0, -1, 0}, hy, span) &&
             ClipPlane(o, d, {slope, 0, 1}, h - slope * hx, span) &&
             (s.slab <= 0 || ClipPlane(o, d, {-slope, 0, -1}, s.slab - h + slope * hx, span));
    }
    case ArtShape::Prism: {
      if (s.axis == 0) {  // ridge along x
        return ClipPlane(o, d, {1, 0, 0}, hx, span) && ClipPlane(o, d, {-1, 0, 0}, hx, span) &&
               ClipPlane(o, d, {0, h / hy, 1}, h, span) && ClipPlane(o, d, {0, -h / hy, 1}, h, span);
      }
      return ClipPlane(o, d, {0, 1, 0}, hy, span) && ClipPlane(o, d, {0, -1, 0}, hy, span) &&
             ClipPlane(o, d, {h / hx, 0, 1}, h, span) && ClipPlane(o, d, {-h / hx, 0, 1}, h, span);
    }
    case ArtShape::Cylinder: {
      if (s.axis == 2) {
        if (!ClipPlane(o, d, {0, 0, 1}, h, span)) return false;
        const float a = d.x * d.x / (hx * hx) + d.y * d.y / (hy * hy);
        const float b = 2 * (o.x * d.x / (hx * hx) + o.y * d.y / (hy * hy));
        const float c = o.x * o.x / (hx * hx) + o.y * o.y / (hy * hy) - 1;
        return ClipQuadric(a, b, c, o, d, [&](Vec p) { return Vec{p.x / (hx * hx), p.y / (hy * hy), 0}; }, span);
      }
      // Lying along x (axis 0) or y (axis 1): radius across along the other
      // ground axis, h / 2 up, resting on the base.
      const float rz = h / 2;
      const bool alongX = s.axis == 0;
      const float length = alongX ? hx : hy, r = alongX ? hy : hx;
      const Vec lengthAxis = alongX ? Vec{1, 0, 0} : Vec{0, 1, 0};
      if (!ClipPlane(o, d, lengthAxis, length, span) || !ClipPlane(o, d, lengthAxis * -1, length, span)) return false;
      const float oq = alongX ? o.y : o.x, dq = alongX ? d.y : d.x, oz = o.z - rz;
      const float a = dq * dq / (r * r) + d.z * d.z / (rz * rz);
      const float b = 2 * (oq * dq / (r * r) + oz * d.z / (rz * rz));
      const float c = oq * oq / (r * r) + oz * oz / (rz * rz) - 1;
      return ClipQuadric(a, b, c, o, d,
                         [&](Vec p) {
                           const float q = (alongX ? p.y : p.x) / (r * r);
                           return alongX ? Vec{0, q, (p.z - rz) / (rz * rz)} : Vec{q, 0, (p.z - rz) / (rz * rz)};
                         },
                         span);
    }
    case ArtShape::Cone: {
      // x^2/hx^2 + y^2/hy^2 <= (1 - k z)^2, k = (1 - top) / h, for 0 <= z <= h.
      if (!ClipPlane(o, d, {0, 0, 1}, h, span)) return false;
      const float k = (1 - s.top) / h;
      const float ax = 1 / (hx * hx), ay = 1 / (hy * hy);
      const float a = d.x * d.x * ax + d.y * d.y * ay - k * k * d.z * d.z;
      const float b = 2 * (o.x * d.x * ax + o.y * d.y * ay) + 2 * k * d.z * (1 - k * o.z);
      const float c = o.x * o.x * ax + o.y * o.y * ay - (1 - k * o.z) * (1 - k * o.z);
      return ClipQuadric(a, b, c, o, d, [&](Vec p) { return Vec{p.x * ax, p.y * ay, k * (1 - k * p.z)}; }, span);
    }
    case ArtShape::Sphere: {
      const float rz = h / 2;
      const float ax = 1 / (hx * hx), ay = 1 / (hy * hy), az = 1 / (rz * rz);
      const float oz = o.z - rz;
      const float a = d.x * d.x * ax + d.y * d.y * ay + d.z * d.z * az;
      const float b = 2 * (o.x * d.x * ax + o.y * d.y * ay + oz * d.z * az);
      const float c = o.x * o.x * ax + o.y * o.y * ay + oz * oz * az - 1;
      return ClipQuadric(a, b, c, o, d, [&](Vec p) { return Vec{p.x * ax, p.y * ay, (p.z - rz) * az}; }, span);
    }
  }
  return false;
}

// Value noise over space, for mottled surfaces; one mixing round per lattice point.
inline float Lattice(u32 seed, int x, int y, int z) {
  return static_cast<float>(Mix32(seed ^ (static_cast<u32>(x) * 73856093u) ^ (static_cast<u32>(y) * 19349663u) ^
                                  (static_cast<u32>(z) * 83492791u)) >> 8) / 16777216.0f;
}

float SpaceNoise(u32 seed, Vec p) {
  const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
  const int x = static_cast<int>(fx), y = static_cast<int>(fy), z = static_cast<int>(fz);
  const float tx = Fade(p.x - fx), ty = Fade(p.y - fy), tz = Fade(p.z - fz);
  float plane[2];
  for (int k = 0; k < 2; ++k) {
    const float a = Lattice(seed, x, y, z + k), b = Lattice(seed, x + 1, y, z + k);
    const float c = Lattice(seed, x, y + 1, z + k), e = Lattice(seed, x + 1, y + 1, z + k);
    const float top = a + (b - a) * tx, bottom = c + (e - c) * tx;
    plane[k] = top + (bottom - top) * ty;
  }
  return plane[0] + (plane[1] - plane[0]) * tz;
}

std::vector<std::array<float, 2>> ConvexHull(std::vector<std::array<float, 2>> points);

// The outline on the screen (full-scale pixels, anchor at 0, 0) of the box
// that holds a solid: the convex hull of its corners, counterclockwise.
std::vector<std::array<float, 2>> ScreenOutline(const ArtSolid& s, int rotation) {
  std::vector<std::array<float, 2>> points;
  for (int k = 0; k < 8; ++k) {
    Vec local = {(k & 1) ? s.halfX : -s.halfX, (k & 2) ? s.halfY : -s.halfY, (k & 4) ? s.height : 0.f};
    if (s.shape == ArtShape::Wedge && s.slab > 0) {  // the slab under the slope only
      const float top = (k & 1) ? s.height * s.top : s.height;
      local.z = (k & 4) ? top : std::max(0.f, top - s.slab);
    }
    const Vec v = ToView(rotation, FromLocalDirection(s, local) + Vec{s.x, s.y, s.z});
    points.push_back({v.x - v.y, (v.x + v.y) / 2 - kHeightScale * v.z});
  }
  return ConvexHull(std::move(points));
}

// The convex hull of screen points, counterclockwise.
std::vector<std::array<float, 2>> ConvexHull(std::vector<std::array<float, 2>> points) {
  std::sort(points.begin(), points.end());
  auto cross = [](const std::array<float, 2>& o, const std::array<float, 2>& a, const std::array<float, 2>& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  std::vector<std::array<float, 2>> hull(2 * points.size() + 1);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// The span of screen x an outline covers on the row at screen y; false when none.
bool OutlineRow(const std::vector<std::array<float, 2>>& hull, float y, float* x0, float* x1) {
  *x0 = 1e30f, *x1 = -1e30f;
  for (size_t i = 0; i < hull.size(); ++i) {
    const auto& a = hull[i];
    const auto& b = hull[(i + 1) % hull.size()];
    if ((y < a[1] && y < b[1]) || (y > a[1] && y > b[1])) continue;
    const float x = std::fabs(b[1] - a[1]) < 1e-6f ? std::min(a[0], b[0]) : a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
    const float xe = std::fabs(b[1] - a[1]) < 1e-6f ? std::max(a[0], b[0]) : x;
    *x0 = std::min(*x0, x), *x1 = std::max(*x1, xe);
  }
  return *x0 <= *x1;
}

}  // namespace

ArtImage ArtScene::Draw(int rotation, int* anchorX, int* anchorY) const {
  return Render(rotation, nullptr, anchorX, anchorY);
}

ArtPicture ArtScene::Picture(int rotation) const {
  ArtPicture p;
  p.image = Render(rotation, nullptr, &p.anchorX, &p.anchorY);
  return p;
}

void ArtScene::DrawSplit(int rotation, float frontCut, ArtImage* back, ArtImage* front, int* anchorX,
                         int* anchorY) const {
  std::vector<std::array<float, 2>> hits;
  *back = Render(rotation, &hits, anchorX, anchorY);
  *front = *back;
  for (size_t at = 0; at < hits.size(); ++at) {
    const Vec seen = ToView(rotation, {hits[at][0], hits[at][1], 0});
    (seen.x + seen.y > frontCut ? back : front)->cover[at] = 0;
  }
}

std::vector<ArtPicture> ArtScene::DrawRegions(int rotation, int count,
                                              const std::function<int(float x, float y)>& region) const {
  std::vector<std::array<float, 2>> hits;
  ArtPicture whole;
  whole.image = Render(rotation, &hits, &whole.anchorX, &whole.anchorY);
  std::vector<ArtPicture> parts(static_cast<size_t>(std::max(count, 1)), whole);
  for (size_t at = 0; at < hits.size(); ++at) {
    if (!whole.image.cover[at]) continue;
    const int keep = region(hits[at][0], hits[at][1]);
    for (int n = 0; n < count; ++n)
      if (n != keep) parts[static_cast<size_t>(n)].image.cover[at] = 0;
  }
  return parts;
}

ArtImage ArtScene::Render(int rotation, std::vector<std::array<float, 2>>* hitsOut, int* anchorX, int* anchorY) const {
  float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
  std::vector<std::vector<std::array<float, 2>>> outlines;
  std::vector<std::array<float, 4>> boxes;
  for (const ArtSolid& s : solids_) {
    outlines.push_back(ScreenOutline(s, rotation));
    std::array<float, 4> b = {1e30f, 1e30f, -1e30f, -1e30f};
    for (const auto& p : outlines.back())
      b[0] = std::min(b[0], p[0]), b[1] = std::min(b[1], p[1]), b[2] = std::max(b[2], p[0]), b[3] = std::max(b[3], p[1]);
    boxes.push_back(b);
    bx0 = std::min(bx0, b[0]), by0 = std::min(by0, b[1]), bx1 = std::max(bx1, b[2]), by1 = std::max(by1, b[3]);
  }
  if (solids_.empty()) {
    *anchorX = *anchorY = 0;
    return ArtImage(1, 1);
  }
  // A pixel of margin for the outline; pixel (i, j) is centred on screen
  // point (left + i + 0.5, topRow + j + 0.5).
  const int left = static_cast<int>(std::floor(bx0)) - 1, topRow = static_cast<int>(std::floor(by0)) - 1;
  const int width = static_cast<int>(std::ceil(bx1)) + 2 - left, height = static_cast<int>(std::ceil(by1)) + 2 - topRow;
  ArtImage image(width, height);
  std::vector<float> depth(static_cast<size_t>(width * height), 1e30f);
  std::vector<int> owner(static_cast<size_t>(width * height), -1);
  std::vector<std::array<float, 2>> hits(hitsOut ? static_cast<size_t>(width * height) : 0);  // map point seen
  const Vec forwardMap = FromView(rotation, kForward);
  // The point of the view's ground frame on the screen plane for a screen
  // point, moved well toward the viewer; it moves linearly with the pixel.
  auto onScreen = [&](float sx, float sy) { return kRight * (sx / kRoot2) + kUp * (-sy / kRoot2) - kForward * 2000.f; };
  for (size_t n = 0; n < solids_.size(); ++n) {
    const ArtSolid& s = solids_[n];
    const Vec dir = LocalDirection(s, forwardMap);
    const int i0 = std::max(0, static_cast<int>(std::floor(boxes[n][0])) - left - 1);
    const int i1 = std::min(width - 1, static_cast<int>(std::ceil(boxes[n][2])) - left + 1);
    const int j0 = std::max(0, static_cast<int>(std::floor(boxes[n][1])) - topRow - 1);
    const int j1 = std::min(height - 1, static_cast<int>(std::ceil(boxes[n][3])) - topRow + 1);
    const Vec start = ToLocal(s, FromView(rotation, onScreen(left + i0 + 0.5f, topRow + j0 + 0.5f)));
    const Vec stepI = LocalDirection(s, FromView(rotation, kRight * (1 / kRoot2)));
    const Vec stepJ = LocalDirection(s, FromView(rotation, kUp * (-1 / kRoot2)));
    const Vec centre = {s.x, s.y, s.z};
    const float turnCos = std::cos(s.turn), turnSin = std::sin(s.turn);
    auto toMap = [&](Vec d) { return Vec{turnCos * d.x - turnSin * d.y, turnSin * d.x + turnCos * d.y, d.z}; };
    for (int j = j0; j <= j1; ++j) {
      // Only the pixels whose centres lie near the solid's outline on this row.
      float rowX0, rowX1;
      const float y = topRow + j + 0.5f;
      if (!OutlineRow(outlines[n], std::min(std::max(y, boxes[n][1]), boxes[n][3]), &rowX0, &rowX1)) continue;
      float upper0, upper1, lower0, lower1;
      OutlineRow(outlines[n], std::max(y - 1, boxes[n][1]), &upper0, &upper1);
      OutlineRow(outlines[n], std::min(y + 1, boxes[n][3]), &lower0, &lower1);
      rowX0 = std::min(rowX0, std::min(upper0, lower0)), rowX1 = std::max(rowX1, std::max(upper1, lower1));
      const int from = std::max(i0, static_cast<int>(std::floor(rowX0)) - left - 1);
      const int to = std::min(i1, static_cast<int>(std::ceil(rowX1)) - left + 1);
      for (int i = from; i <= to; ++i) {
        const Vec origin = start + stepI * static_cast<float>(i - i0) + stepJ * static_cast<float>(j - j0);
        Span span;
        if (!Intersect(s, origin, dir, &span) || span.t0 < 0) continue;
        const size_t at = static_cast<size_t>(j * width + i);
        if (span.t0 >= depth[at]) continue;
        depth[at] = span.t0;
        owner[at] = static_cast<int>(n);
        const Vec hitLocal = origin + dir * span.t0;
        const Vec normal = ToView(rotation, toMap(Normalised(span.normal)));
        if (hitsOut) {
          const Vec hitMap = toMap(hitLocal) + centre;
          hits[at] = {hitMap.x, hitMap.y};
        }
        float light = 0.58f + 0.62f * std::max(0.f, Dot(normal, kLight));
        if (s.texture) light *= 1 + s.mottle * (SpaceNoise(s.texture, hitLocal * 0.25f) - 0.5f);
        ArtColour base = s.colour;
        if (s.stripe > 0) {
          const float band = (hitLocal.x + s.halfX) / s.stripe;
          if (band - std::floor(band) < s.stripeShare) base = s.stripeColour;
        }
        image.colour[at] = base * light;
        image.cover[at] = 1;
      }
    }
  }
  // Outlines: the group's edge, and a solid's edge where it stands well
  // before another.
  const std::vector<float> cover = image.cover;
  const std::vector<ArtColour> colour = image.colour;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const size_t at = static_cast<size_t>(j * width + i);
      if (!cover[at]) continue;
      float darken = 1;
      const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
      for (int k = 0; k < 4; ++k) {
        const int x = i + dx[k], y = j + dy[k];
        if (x < 0 || y < 0 || x >= width || y >= height || !cover[static_cast<size_t>(y * width + x)]) {
          darken = std::min(darken, 0.42f);
          continue;
        }
        const size_t near = static_cast<size_t>(y * width + x);
        if (owner[near] != owner[at] && depth[near] + 6 < depth[at]) darken = std::min(darken, 0.62f);
      }
      image.colour[at] = colour[at] * darken;
    }
  if (hitsOut) *hitsOut = std::move(hits);
  *anchorX = -left;
  *anchorY = -topRow;
  return image;
}

namespace {

// Points of a solid's surface, in its own frame, whose outline is the
// solid's: the box corners, or rims round a round solid.
std::vector<Vec> OutlinePoints(const ArtSolid& s) {
  std::vector<Vec> points;
  const float hx = s.halfX, hy = s.halfY, h = s.height;
  constexpr int kRim = 12;
  auto rim = [&](float rx, float ry, float z) {
    for (int k = 0; k < kRim; ++k) {
      const float a = 2 * 3.14159265f * k / kRim;
      points.push_back({rx * std::cos(a), ry * std::sin(a), z});
    }
  };
  switch (s.shape) {
    case ArtShape::Cylinder:
      if (s.axis == 2) {
        rim(hx, hy, 0), rim(hx, hy, h);
      } else {
        // Lying: the two end circles.
        for (int end : {-1, 1})
          for (int k = 0; k < kRim; ++k) {
            const float a = 2 * 3.14159265f * k / kRim, across = std::cos(a), up = h / 2 + h / 2 * std::sin(a);
            points.push_back(s.axis == 0 ? Vec{end * hx, hy * across, up} : Vec{hx * across, end * hy, up});
          }
      }
      break;
    case ArtShape::Cone:
      rim(hx, hy, 0), rim(hx * s.top, hy * s.top, h);
      points.push_back({0, 0, h});
      break;
    case ArtShape::Sphere:
      rim(hx, hy, h / 2), rim(hx * 0.7f, hy * 0.7f, h * 0.15f), rim(hx * 0.7f, hy * 0.7f, h * 0.85f);
      points.push_back({0, 0, 0}), points.push_back({0, 0, h});
      break;
    default:
      for (int k = 0; k < 8; ++k)
        points.push_back({(k & 1) ? hx : -hx, (k & 2) ? hy : -hy, (k & 4) ? h : 0.f});
      break;
  }
  return points;
}

}  // namespace

ArtPicture ArtScene::Shadow(int rotation) const {
  // Along the light down to the ground, then onto the screen.
  std::vector<std::vector<std::array<float, 2>>> hulls;
  float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
  for (const ArtSolid& s : solids_) {
    if (s.z + s.height <= 0) continue;  // under the ground
    std::vector<std::array<float, 2>> cast;
    for (const Vec& local : OutlinePoints(s)) {
      Vec p = ToView(rotation, FromLocalDirection(s, local) + Vec{s.x, s.y, s.z});
      if (p.z < 0) p.z = 0;
      const Vec g = p - kLight * (p.z / kLight.z);
      cast.push_back({g.x - g.y, (g.x + g.y) / 2});
    }
    hulls.push_back(ConvexHull(std::move(cast)));
    for (const auto& q : hulls.back())
      bx0 = std::min(bx0, q[0]), by0 = std::min(by0, q[1]), bx1 = std::max(bx1, q[0]), by1 = std::max(by1, q[1]);
  }
  ArtPicture out;
  if (hulls.empty()) return out;
  const int left = static_cast<int>(std::floor(bx0)) - 1, topRow = static_cast<int>(std::floor(by0)) - 1;
  out.image = ArtImage(static_cast<int>(std::ceil(bx1)) + 2 - left, static_cast<int>(std::ceil(by1)) + 2 - topRow);
  for (const auto& hull : hulls) {
    float y0 = 1e30f, y1 = -1e30f;
    for (const auto& q : hull) y0 = std::min(y0, q[1]), y1 = std::max(y1, q[1]);
    for (int j = std::max(0, static_cast<int>(std::floor(y0)) - topRow); j < out.image.height; ++j) {
      const float y = topRow + j + 0.5f;
      if (y > y1) break;
      if (y < y0) continue;
      float x0, x1;
      if (!OutlineRow(hull, y, &x0, &x1)) continue;
      for (int i = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)) - left); i < out.image.width && left + i + 0.5f <= x1; ++i)
        out.image.cover[static_cast<size_t>(j * out.image.width + i)] = 1;
    }
  }
  out.anchorX = -left;
  out.anchorY = -topRow;
  return out;
}
