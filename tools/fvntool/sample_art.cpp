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
  for (int y = 0; y < out.height; ++y) {
    // The block's rows, -1 where it reaches past the picture.
    const int rows[2] = {2 * y - padY, 2 * y + 1 - padY};
    const float* covers[2];
    const ArtColour* colours[2];
    for (int dy = 0; dy < 2; ++dy) {
      const bool inside = rows[dy] >= 0 && rows[dy] < image.height;
      covers[dy] = inside ? &image.cover[static_cast<size_t>(rows[dy] * image.width)] : nullptr;
      colours[dy] = inside ? &image.colour[static_cast<size_t>(rows[dy] * image.width)] : nullptr;
    }
    float* coverOut = &out.cover[static_cast<size_t>(y * out.width)];
    ArtColour* colourOut = &out.colour[static_cast<size_t>(y * out.width)];
    for (int x = 0; x < out.width; ++x) {
      // An empty pixel adds nothing (its cover is 0), so none is passed over.
      ArtColour sum;
      float cover = 0;
      const int sx0 = 2 * x - padX;
      const bool inside = sx0 >= 0 && sx0 + 1 < image.width;
      if (inside && covers[0] && covers[1]) {
        // The whole block: the sums of the loop below, in its order.
        const float* a = covers[0] + sx0;
        const float* b = covers[1] + sx0;
        const ArtColour* p = colours[0] + sx0;
        const ArtColour* q = colours[1] + sx0;
        sum = sum + p[0] * a[0], cover += a[0];
        sum = sum + p[1] * a[1], cover += a[1];
        sum = sum + q[0] * b[0], cover += b[0];
        sum = sum + q[1] * b[1], cover += b[1];
      } else {
        for (int dy = 0; dy < 2; ++dy) {
          if (!covers[dy]) continue;
          for (int sx = sx0; sx < sx0 + 2; ++sx) {
            if (!inside && (sx < 0 || sx >= image.width)) continue;
            const float c = covers[dy][sx];
            sum = sum + colours[dy][sx] * c;
            cover += c;
          }
        }
      }
      if (cover > 0) colourOut[x] = sum * (1 / cover);
      coverOut[x] = cover / 4;
    }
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

std::vector<u8> ArtQuantiseDithered(const ArtImage& image, const ArtPalette& palette, int rowPhase) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  std::vector<u8> values(static_cast<size_t>(image.width * image.height), 0);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const size_t at = static_cast<size_t>(y * image.width + x);
      if (image.cover[at] < 0.5f) continue;
      const float d = (kBayer[((y + rowPhase) % 4 + 4) % 4][x % 4] + 0.5f) / 16.f - 0.5f;
      values[at] = palette.Nearest(image.colour[at] + ArtColour{36 * d, 36 * d, 85 * d});
    }
  return values;
}

ImageEntrySource ArtTextureEntry(const ArtImage& picture, const ArtPalette& palette, int paletteSet) {
  return ArtTextureEntry(std::vector<ArtImage>{picture}, palette, paletteSet);
}

ImageEntrySource ArtTextureEntry(const std::vector<ArtImage>& levels, const ArtPalette& palette, int paletteSet) {
  ImageEntrySource entry;
  entry.flags = LAYER_BASE | LAYER_TOP;
  entry.paletteNumber = paletteSet;
  ArtImage level;
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    level = static_cast<size_t>(z) < levels.size() ? levels[static_cast<size_t>(z)] : ArtShrink(level);
    const std::vector<u8> indices = ArtQuantise(level, palette);
    entry.sequences.push_back({{}, {MakeRawFrame(indices.data(), level.width, level.height, 0, 0, false, z)}});
    entry.sequenceIndex[z][0] = entry.sequenceIndex[z][1] = z;
  }
  return entry;
}

namespace {

// The box of the pixels for which on(pixel index) holds: x0 = width and
// x1 = -1 when none. Rows are searched from both ends, and a row only
// outside the columns already known to be in the box.
template <typename On>
void FindBox(int width, int height, On on, int* x0, int* y0, int* x1, int* y1) {
  *x0 = width, *y0 = height, *x1 = -1, *y1 = -1;
  auto rowHas = [&](int y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x)
      if (on(row + static_cast<size_t>(x))) return true;
    return false;
  };
  int top = 0, bottom = height - 1;
  while (top < height && !rowHas(top)) ++top;
  if (top == height) return;
  while (!rowHas(bottom)) --bottom;
  int left = width, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < left; ++x)
      if (on(row + static_cast<size_t>(x))) {
        left = x;
        break;
      }
    for (int x = width - 1; x > right; --x)
      if (on(row + static_cast<size_t>(x))) {
        right = x;
        break;
      }
  }
  *x0 = left, *x1 = right, *y0 = top, *y1 = bottom;
}

// The covered part of a picture, a pixel of margin kept; the anchor moves with it.
ArtImage Cropped(ArtImage image, int* anchorX, int* anchorY) {
  int x0, y0, x1, y1;
  FindBox(image.width, image.height, [&](size_t at) { return image.cover[at] > 0; }, &x0, &y0, &x1, &y1);
  if (x1 < 0) return ArtImage(1, 1);
  x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
  x1 = std::min(image.width - 1, x1 + 1), y1 = std::min(image.height - 1, y1 + 1);
  if (x0 == 0 && y0 == 0 && x1 == image.width - 1 && y1 == image.height - 1) return image;
  ArtImage out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = 0; y < out.height; ++y) {
    const size_t from = static_cast<size_t>((y + y0) * image.width + x0), to = static_cast<size_t>(y * out.width);
    std::copy_n(&image.colour[from], out.width, &out.colour[to]);
    std::copy_n(&image.cover[from], out.width, &out.cover[to]);
  }
  *anchorX -= x0;
  *anchorY -= y0;
  return out;
}

// A run-coded frame of the covered pixels, cut to their box; an empty
// picture gives one clear pixel at the anchor.
bool SpriteFrame(const std::vector<u8>& indices, int width, int height, int anchorX, int anchorY, int zoom,
                 ImageFrameSource* out) {
  int x0, y0, x1, y1;
  FindBox(width, height, [&](size_t at) { return indices[at] != 0; }, &x0, &y0, &x1, &y1);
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
  const int dx = p.anchorX + left, dy = p.anchorY + top;  // the picture's pixel at the canvas's (0, 0)
  const int x0 = std::max(0, dx), x1 = std::min(p.image.width, dx + width);
  for (int y = std::max(0, dy); y < std::min(p.image.height, dy + height) && x0 < x1; ++y) {
    const size_t from = static_cast<size_t>(y * p.image.width + x0), to = static_cast<size_t>((y - dy) * width + x0 - dx);
    std::copy_n(&p.image.colour[from], x1 - x0, &out.colour[to]);
    std::copy_n(&p.image.cover[from], x1 - x0, &out.cover[to]);
  }
  return out;
}

// The frames on one canvas cut to what any of them covers, a pixel of
// margin kept; the shared anchor is returned.
std::vector<ArtImage> OnOneCanvas(std::vector<ArtPicture>&& frames, int* anchorX, int* anchorY) {
  if (frames.size() == 1) {
    *anchorX = frames[0].anchorX, *anchorY = frames[0].anchorY;
    std::vector<ArtImage> out;
    out.push_back(Cropped(std::move(frames[0].image), anchorX, anchorY));
    return out;
  }
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
  for (const ArtPicture& f : frames) {
    int fx0, fy0, fx1, fy1;
    FindBox(f.image.width, f.image.height, [&](size_t at) { return f.image.cover[at] > 0; }, &fx0, &fy0, &fx1, &fy1);
    if (fx1 < 0) continue;
    x0 = std::min(x0, fx0 - f.anchorX), x1 = std::max(x1, fx1 - f.anchorX);
    y0 = std::min(y0, fy0 - f.anchorY), y1 = std::max(y1, fy1 - f.anchorY);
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
  std::vector<u8> dark(shadow.cover.size(), 0);
  for (int y = 0; y < shadow.height; ++y) {
    const int py = y - shadowY + anchorY;
    const u8* pictureRow = py >= 0 && py < height ? &picture[static_cast<size_t>(py * width)] : nullptr;
    for (int x = 0; x < shadow.width; ++x) {
      const size_t at = static_cast<size_t>(y * shadow.width + x);
      if (shadow.cover[at] < 0.5f) continue;
      const int px = x - shadowX + anchorX;
      if (pictureRow && px >= 0 && px < width && pictureRow[px]) continue;
      dark[at] = 1;
    }
  }
  int x0, y0, x1, y1;
  FindBox(shadow.width, shadow.height, [&](size_t at) { return dark[at] != 0; }, &x0, &y0, &x1, &y1);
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

ImageEntrySource ArtSpriteEntry(ArtSprite sprite, const ArtPalette& palette, int paletteSet) {
  ImageEntrySource entry;
  entry.flags = LAYER_BASE | LAYER_TOP;
  entry.paletteNumber = paletteSet;
  int anchorX, anchorY;
  std::vector<ArtImage> frames = OnOneCanvas(std::move(sprite.frames), &anchorX, &anchorY);
  const bool shadowed = sprite.shadow.image.width > 0;
  ArtImage shadow = std::move(sprite.shadow.image);
  int shadowX = sprite.shadow.anchorX, shadowY = sprite.shadow.anchorY;
  const int levels = std::max(1, std::min(sprite.levels, static_cast<int>(IMAGE_ZOOM_LEVELS)));
  for (int z = 0; z < levels; ++z) {
    if (z > 0) {
      int x = anchorX, y = anchorY;
      for (ArtImage& level : frames) {
        x = anchorX, y = anchorY;
        level = ShrinkAround(level, &x, &y);
      }
      anchorX = x, anchorY = y;
      if (shadowed) shadow = ShrinkAround(shadow, &shadowX, &shadowY);
    }
    const int width = frames[0].width, height = frames[0].height;
    const std::vector<u8> first = ArtQuantise(frames[0], palette);
    ImageSequenceSource sequence;
    sequence.ticks = sprite.ticks;
    for (size_t k = 0; k < frames.size(); ++k) {
      std::vector<u8> indices;
      if (k > 0) {
        indices.resize(first.size());
        // Only what frame 0 does not show already: a pixel of the same colour
        // and cover is frame 0's, the rest is quantised.
        const ArtImage& f = frames[k];
        const ArtImage& f0 = frames[0];
        for (size_t i = 0; i < indices.size(); ++i) {
          const bool same = f.cover[i] == f0.cover[i] && f.colour[i].r == f0.colour[i].r && f.colour[i].g == f0.colour[i].g &&
                            f.colour[i].b == f0.colour[i].b;
          const u8 index = same || f.cover[i] < 0.5f ? 0 : palette.Nearest(f.colour[i]);
          indices[i] = index == first[i] ? 0 : index;
        }
      }
      ImageFrameSource frame;
      SpriteFrame(k > 0 ? indices : first, width, height, anchorX, anchorY, z, &frame);
      sequence.frames.push_back(std::move(frame));
    }
    entry.sequenceIndex[z][0] = entry.sequenceIndex[z][1] = static_cast<i32>(entry.sequences.size());
    entry.sequences.push_back(std::move(sequence));
    if (shadowed) {
      ImageFrameSource frame;
      ShadowFrame(shadow, shadowX, shadowY, first, width, height, anchorX, anchorY, z, &frame);
      entry.sequenceIndex[z][1] = static_cast<i32>(entry.sequences.size());
      entry.sequences.push_back({{}, {frame}});
    }
  }
  for (int z = levels; z < IMAGE_ZOOM_LEVELS; ++z)
    for (int l = 0; l < IMAGE_LAYERS; ++l) entry.sequenceIndex[z][l] = entry.sequenceIndex[levels - 1][l];
  return entry;
}

ImageEntrySource ArtSpriteEntry(const ArtImage& picture, int anchorX, int anchorY, const ArtPalette& palette,
                                int paletteSet) {
  ArtSprite sprite;
  sprite.frames.push_back({picture, anchorX, anchorY});
  return ArtSpriteEntry(std::move(sprite), palette, paletteSet);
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

// The side view (ArtScene::DrawSide): square-on to the scene's x axis from
// its -y side, looking down a little so that roofs and boiler tops show;
// +x runs to the left of the picture. Lit from the upper left, a little
// from the viewer.
constexpr float kSideTilt = 0.17f;  // radians
const Vec kSideForward = {0.f, std::cos(kSideTilt), -std::sin(kSideTilt)};
const Vec kSideRight = {-1.f, 0.f, 0.f};
const Vec kSideUp = {0.f, std::sin(kSideTilt), std::cos(kSideTilt)};
const Vec kSideLight = Normalised({0.5f, -0.45f, 0.75f});

// A solid's frame: its base centre and its turn about the vertical (the
// turn's cosine and sine, worked out once a solid).
struct Turn {
  explicit Turn(float angle) : c(std::cos(angle)), n(std::sin(angle)) {}
  float c, n;
};
Vec ToLocal(const ArtSolid& s, const Turn& t, Vec p) {
  const Vec d = {p.x - s.x, p.y - s.y, p.z - s.z};
  return {t.c * d.x + t.n * d.y, -t.n * d.x + t.c * d.y, d.z};
}
Vec LocalDirection(const Turn& t, Vec d) { return {t.c * d.x + t.n * d.y, -t.n * d.x + t.c * d.y, d.z}; }
Vec FromLocalDirection(const Turn& t, Vec d) { return {t.c * d.x - t.n * d.y, t.n * d.x + t.c * d.y, d.z}; }

// The part [t0, t1] of a ray inside a solid, and the outward normal where it enters.
struct Span {
  float t0, t1;
  Vec normal;
};

// Clips the span to the half-space n . p <= d; false when nothing is left.
// The clipping of ClipPlane and ClipAxis, by a plane's denominator n . dir
// and the distance d - n . origin.
[[gnu::always_inline]] inline bool ClipBy(float denominator, float distance, Vec n, Span* s) {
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

inline bool ClipPlane(Vec origin, Vec dir, Vec n, float d, Span* s) { return ClipBy(Dot(n, dir), d - Dot(n, origin), n, s); }

// ClipPlane for a plane whose normal is `sign` (+1 or -1) times an axis
// (n): the dot products are the ray's components on that axis, the same
// numbers ClipPlane works out.
[[gnu::always_inline]] inline bool ClipAxis(float origin, float dir, float sign, float d, Vec n, Span* s) {
  return ClipBy(sign * dir, d - sign * origin, n, s);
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

// Whether a point of an upright face (outward normal n, the solid's frame) is glass.
bool IsPane(const ArtSolid& s, Vec n, Vec p) {
  const bool acrossX = std::fabs(n.x) > std::fabs(n.y);
  const float along = acrossX ? p.y + s.halfY : p.x + s.halfX, length = 2 * (acrossX ? s.halfY : s.halfX);
  if (along < s.panePitch * 0.4f || along > length - s.panePitch * 0.4f) return false;
  const float z = p.z - s.paneZ;
  if (z < 0) return false;
  const float storey = std::floor(z / s.paneStorey);
  if (z - storey * s.paneStorey >= s.paneHeight || s.paneZ + storey * s.paneStorey + s.paneHeight > s.height - 1) return false;
  const float column = along / s.panePitch;
  return std::fabs(column - std::floor(column) - 0.5f) < s.paneShare / 2;
}

// The ray's span inside a box of half extents hx, hy and height h (Intersect's
// box, its planes clipped in the same order).
[[gnu::always_inline]] inline bool IntersectBox(float hx, float hy, float h, Vec o, Vec d, Span* span) {
  span->t0 = -1e30f;
  span->t1 = 1e30f;
  span->normal = {0, 0, 1};
  return ClipAxis(o.z, d.z, -1, 0, {0, 0, -1}, span) && ClipAxis(o.x, d.x, 1, hx, {1, 0, 0}, span) &&
         ClipAxis(o.x, d.x, -1, hx, {-1, 0, 0}, span) && ClipAxis(o.y, d.y, 1, hy, {0, 1, 0}, span) &&
         ClipAxis(o.y, d.y, -1, hy, {0, -1, 0}, span) && ClipAxis(o.z, d.z, 1, h, {0, 0, 1}, span);
}

// The ray's span inside the solid, in the solid's frame.
bool Intersect(const ArtSolid& s, Vec o, Vec d, Span* span) {
  const float hx = std::max(s.halfX, 0.01f), hy = std::max(s.halfY, 0.01f), h = std::max(s.height, 0.01f);
  span->t0 = -1e30f;
  span->t1 = 1e30f;
  span->normal = {0, 0, 1};
  if (!ClipAxis(o.z, d.z, -1, 0, {0, 0, -1}, span)) return false;
  switch (s.shape) {
    case ArtShape::Box:
      return ClipAxis(o.x, d.x, 1, hx, {1, 0, 0}, span) && ClipAxis(o.x, d.x, -1, hx, {-1, 0, 0}, span) &&
             ClipAxis(o.y, d.y, 1, hy, {0, 1, 0}, span) && ClipAxis(o.y, d.y, -1, hy, {0, -1, 0}, span) &&
             ClipAxis(o.z, d.z, 1, h, {0, 0, 1}, span);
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
      // The middle at half the height, or for a dome on the base (the base clip leaves its upper half).
      const float rz = s.dome ? h : h / 2, mid = s.dome ? 0.f : rz;
      const float ax = 1 / (hx * hx), ay = 1 / (hy * hy), az = 1 / (rz * rz);
      const float oz = o.z - mid;
      const float a = d.x * d.x * ax + d.y * d.y * ay + d.z * d.z * az;
      const float b = 2 * (o.x * d.x * ax + o.y * d.y * ay + oz * d.z * az);
      const float c = o.x * o.x * ax + o.y * o.y * ay + oz * oz * az - 1;
      return ClipQuadric(a, b, c, o, d, [&](Vec p) { return Vec{p.x * ax, p.y * ay, (p.z - mid) * az}; }, span);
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

using Pt = std::array<float, 2>;
// A convex outline on the screen, counterclockwise.
struct Polygon {
  std::array<Pt, 96> p;
  int n = 0;
};

// The convex hull of up to 47 screen points (sorted in place).
void ConvexHull(Pt* points, int count, Polygon* hull) {
  std::sort(points, points + count);
  auto cross = [](const Pt& o, const Pt& a, const Pt& b) { return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]); };
  int k = 0;
  for (int i = 0; i < count; ++i) {
    while (k >= 2 && cross(hull->p[k - 2], hull->p[k - 1], points[i]) <= 0) --k;
    hull->p[k++] = points[i];
  }
  for (int i = count - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull->p[k - 2], hull->p[k - 1], points[i]) <= 0) --k;
    hull->p[k++] = points[i];
  }
  hull->n = k > 1 ? k - 1 : k;
}

}  // namespace

// How a drawing sees a scene: from above in one of the map's view rotations,
// or from the side. Directions and points are in the map's frame.
struct ArtCamera {
  int rotation = 0;
  bool side = false;
  // A point on the screen (full-scale pixels, anchor at 0, 0).
  Pt Screen(Vec p) const {
    if (side) return {Dot(p, kSideRight), -Dot(p, kSideUp)};
    const Vec v = ToView(rotation, p);
    return {v.x - v.y, (v.x + v.y) / 2 - kHeightScale * v.z};
  }
  // Into the screen.
  Vec Forward() const { return side ? kSideForward : FromView(rotation, kForward); }
  // The point whose ray passes through screen point (sx, sy), well toward the viewer.
  Vec Origin(float sx, float sy) const {
    if (side) return kSideRight * sx + kSideUp * (-sy) - kSideForward * 2000.f;
    return FromView(rotation, kRight * (sx / kRoot2) + kUp * (-sy / kRoot2) - kForward * 2000.f);
  }
  // How far that point moves for a pixel right and a pixel down.
  Vec StepRight() const { return side ? kSideRight : FromView(rotation, kRight * (1 / kRoot2)); }
  Vec StepDown() const { return side ? kSideUp * -1.f : FromView(rotation, kUp * (-1 / kRoot2)); }
  // A point's distance from the plane the rays start at.
  float Depth(Vec p) const { return (side ? Dot(p, kSideForward) : Dot(ToView(rotation, p), kForward)) + 2000.f; }
  // The light a face with this (unit) normal gets.
  float Light(Vec normal) const {
    return 0.58f + 0.62f * std::max(0.f, side ? Dot(normal, kSideLight) : Dot(ToView(rotation, normal), kLight));
  }
};

namespace {

// The outline on the screen (full-scale pixels, anchor at 0, 0) of the box
// that holds a solid: the convex hull of its corners.
// The corners of the box that holds a solid, on the screen.
void ScreenCorners(const ArtSolid& s, const Turn& t, const ArtCamera& camera, Pt points[8]) {
  const float spread = s.shape == ArtShape::Cone ? std::max(1.f, s.top) : 1.f;  // a flared cone is wider at its top
  for (int k = 0; k < 8; ++k) {
    Vec local = {(k & 1) ? s.halfX * spread : -s.halfX * spread, (k & 2) ? s.halfY * spread : -s.halfY * spread, (k & 4) ? s.height : 0.f};
    if (s.shape == ArtShape::Wedge && s.slab > 0) {  // the slab under the slope only
      const float top = (k & 1) ? s.height * s.top : s.height;
      local.z = (k & 4) ? top : std::max(0.f, top - s.slab);
    }
    points[k] = camera.Screen(FromLocalDirection(t, local) + Vec{s.x, s.y, s.z});
  }
}

void ScreenOutline(const ArtSolid& s, const Turn& t, const ArtCamera& camera, Polygon* out) {
  Pt points[8];
  ScreenCorners(s, t, camera, points);
  ConvexHull(points, 8, out);
}

// The span of screen x an outline covers on the row at screen y; false when none.
bool OutlineRow(const Polygon& hull, float y, float* x0, float* x1) {
  *x0 = 1e30f, *x1 = -1e30f;
  for (int i = 0; i < hull.n; ++i) {
    const Pt& a = hull.p[i];
    const Pt& b = hull.p[(i + 1) % hull.n];
    if ((y < a[1] && y < b[1]) || (y > a[1] && y > b[1])) continue;
    const float x = std::fabs(b[1] - a[1]) < 1e-6f ? std::min(a[0], b[0]) : a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
    const float xe = std::fabs(b[1] - a[1]) < 1e-6f ? std::max(a[0], b[0]) : x;
    *x0 = std::min(*x0, x), *x1 = std::max(*x1, xe);
  }
  return *x0 <= *x1;
}

}  // namespace

ArtSolid ArtBlock(ArtShape shape, float x, float y, float z, float halfX, float halfY, float height, ArtColour colour) {
  ArtSolid s;
  s.shape = shape;
  s.x = x, s.y = y, s.z = z;
  s.halfX = halfX, s.halfY = halfY, s.height = height;
  s.colour = colour;
  return s;
}

ArtSolid ArtPlace::Put(ArtSolid solid) const {
  const float c = std::cos(turn), n = std::sin(turn);
  const float along = solid.x, across = solid.y;
  solid.x = x + along * c - across * n;
  solid.y = y + along * n + across * c;
  solid.turn += turn;
  return solid;
}

ArtScene ArtScene::Placed(const ArtPlace& place) const {
  ArtScene out;
  for (const ArtSolid& s : solids_) out.Add(place.Put(s));
  return out;
}

ArtScene ArtScene::Scaled(float k) const {
  ArtScene out;
  for (ArtSolid s : solids_) {
    for (float* v : {&s.x, &s.y, &s.z, &s.halfX, &s.halfY, &s.height, &s.slab, &s.stripe, &s.panePitch, &s.paneZ,
                     &s.paneHeight, &s.paneStorey})
      *v *= k;
    out.Add(s);
  }
  return out;
}

ArtImage ArtScene::Draw(int rotation, int* anchorX, int* anchorY) const {
  return Render(ArtCamera{rotation}, nullptr, anchorX, anchorY);
}

ArtImage ArtScene::DrawSide(int* anchorX, int* anchorY) const {
  ArtCamera side;
  side.side = true;
  return Render(side, nullptr, anchorX, anchorY);
}

ArtPicture ArtScene::Picture(int rotation) const {
  ArtPicture p;
  p.image = Render(ArtCamera{rotation}, nullptr, &p.anchorX, &p.anchorY);
  return p;
}

void ArtScene::DrawSplit(int rotation, float frontCut, ArtImage* back, ArtImage* front, int* anchorX,
                         int* anchorY) const {
  ArtSight sight;
  *back = Render(ArtCamera{rotation}, &sight, anchorX, anchorY);
  *front = *back;
  for (size_t at = 0; at < sight.hits.size(); ++at) {
    const Vec seen = ToView(rotation, {sight.hits[at][0], sight.hits[at][1], 0});
    (seen.x + seen.y > frontCut ? back : front)->cover[at] = 0;
  }
}

ArtSight ArtScene::See(int rotation) const {
  ArtSight sight;
  sight.picture.image = Render(ArtCamera{rotation}, &sight, &sight.picture.anchorX, &sight.picture.anchorY);
  return sight;
}

std::vector<ArtPicture> ArtScene::DrawRegions(int rotation, int count,
                                              const std::function<int(float x, float y)>& region) const {
  const ArtSight sight = See(rotation);
  return sight.Regions(sight.picture, count, region);
}

ArtPicture ArtSight::Recoloured(const ArtScene& scene) const {
  ArtPicture out = picture;
  for (size_t at = 0; at < owner.size(); ++at) {
    if (owner[at] < 0 || static_cast<size_t>(owner[at]) >= scene.solids_.size()) continue;
    const ArtSolid& s = scene.solids_[static_cast<size_t>(owner[at])];
    const ArtColour& c = which[at] == 2 ? s.paneColour : (which[at] == 1 ? s.stripeColour : s.colour);
    out.image.colour[at] = c * shade[at];
  }
  return out;
}

std::vector<ArtPicture> ArtSight::Regions(const ArtPicture& drawing, int count,
                                          const std::function<int(float x, float y)>& region) const {
  // Each part on a canvas of its own pixels' box (a pixel of margin kept).
  std::vector<int> part(drawing.image.cover.size(), -1);
  std::vector<std::array<int, 4>> box(static_cast<size_t>(std::max(count, 1)), {1 << 20, 1 << 20, -1, -1});
  const int width = drawing.image.width;
  const size_t seen = std::min(hits.size(), part.size());
  for (int y = 0; y < drawing.image.height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y * width + x);
      if (at >= seen) break;
      if (!drawing.image.cover[at]) continue;
      const int keep = region(hits[at][0], hits[at][1]);
      if (keep < 0 || keep >= count) continue;
      part[at] = keep;
      auto& b = box[static_cast<size_t>(keep)];
      b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    }
  std::vector<ArtPicture> parts(static_cast<size_t>(std::max(count, 1)));
  for (int n = 0; n < count; ++n) {
    auto b = box[static_cast<size_t>(n)];
    if (b[2] < 0) b = {0, 0, 0, 0};
    b = {std::max(0, b[0] - 1), std::max(0, b[1] - 1), std::min(width - 1, b[2] + 1), std::min(drawing.image.height - 1, b[3] + 1)};
    ArtPicture& p = parts[static_cast<size_t>(n)];
    p.image = ArtImage(b[2] - b[0] + 1, b[3] - b[1] + 1);
    p.anchorX = drawing.anchorX - b[0], p.anchorY = drawing.anchorY - b[1];
    for (int y = b[1]; y <= b[3]; ++y)
      for (int x = b[0]; x <= b[2]; ++x) {
        const size_t at = static_cast<size_t>(y * width + x);
        if (part[at] != n) continue;
        const size_t to = static_cast<size_t>((y - b[1]) * p.image.width + x - b[0]);
        p.image.colour[to] = drawing.image.colour[at];
        p.image.cover[to] = drawing.image.cover[at];
      }
  }
  return parts;
}

namespace {

bool SameSolid(const ArtSolid& a, const ArtSolid& b) {
  return a.shape == b.shape && a.x == b.x && a.y == b.y && a.z == b.z && a.halfX == b.halfX && a.halfY == b.halfY &&
         a.height == b.height && a.turn == b.turn && a.top == b.top && a.slab == b.slab && a.dome == b.dome && a.axis == b.axis &&
         a.colour.r == b.colour.r && a.colour.g == b.colour.g && a.colour.b == b.colour.b && a.texture == b.texture &&
         a.mottle == b.mottle && a.stripe == b.stripe && a.stripeShare == b.stripeShare &&
         a.stripeColour.r == b.stripeColour.r && a.stripeColour.g == b.stripeColour.g && a.stripeColour.b == b.stripeColour.b &&
         a.panePitch == b.panePitch && a.paneShare == b.paneShare && a.paneZ == b.paneZ && a.paneHeight == b.paneHeight &&
         a.paneStorey == b.paneStorey && a.paneColour.r == b.paneColour.r && a.paneColour.g == b.paneColour.g &&
         a.paneColour.b == b.paneColour.b;
}

}  // namespace

ArtPicture ArtScene::PictureOver(const ArtScene& baseScene, const ArtPicture& base, int rotation) const {
  if (baseScene.solids_.size() != solids_.size()) return Picture(rotation);
  const int width = base.image.width, height = base.image.height, left = -base.anchorX, top = -base.anchorY;
  // Around every solid that moved, where it was and where it is, with a
  // margin for the outline pass.
  std::vector<u8> only(static_cast<size_t>(width * height), 0);
  constexpr int kMargin = 3;
  bool moved = false;
  for (size_t n = 0; n < solids_.size(); ++n) {
    if (SameSolid(solids_[n], baseScene.solids_[n])) continue;
    moved = true;
    for (const ArtSolid* s : {&solids_[n], &baseScene.solids_[n]}) {
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      Polygon outline;
      ScreenOutline(*s, Turn(s->turn), ArtCamera{rotation}, &outline);
      for (int k = 0; k < outline.n; ++k) {
        const Pt& p = outline.p[static_cast<size_t>(k)];
        x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
      }
      for (int j = std::max(0, static_cast<int>(std::floor(y0)) - top - kMargin); j < height && j <= static_cast<int>(std::ceil(y1)) - top + kMargin; ++j)
        for (int i = std::max(0, static_cast<int>(std::floor(x0)) - left - kMargin); i < width && i <= static_cast<int>(std::ceil(x1)) - left + kMargin; ++i)
          only[static_cast<size_t>(j * width + i)] = 1;
    }
  }
  ArtPicture out = base;
  if (!moved) return out;
  // Drawn on a canvas of just the pixels around what moved.
  int wx0 = width, wy0 = height, wx1 = -1, wy1 = -1;
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      if (only[static_cast<size_t>(j * width + i)]) wx0 = std::min(wx0, i), wx1 = std::max(wx1, i), wy0 = std::min(wy0, j), wy1 = std::max(wy1, j);
  const int ww = wx1 - wx0 + 1, wh = wy1 - wy0 + 1;
  std::vector<u8> window(static_cast<size_t>(ww * wh));
  for (int j = 0; j < wh; ++j)
    for (int i = 0; i < ww; ++i) window[static_cast<size_t>(j * ww + i)] = only[static_cast<size_t>((j + wy0) * width + i + wx0)];
  const Limits limits = {left + wx0, top + wy0, ww, wh, &window};
  int ax, ay;
  const ArtImage drawn = Render(ArtCamera{rotation}, nullptr, &ax, &ay, &limits);
  // A pixel is drawn right when it and its four neighbours were drawn.
  auto in = [&](int i, int j) { return i >= 0 && j >= 0 && i < ww && j < wh && window[static_cast<size_t>(j * ww + i)]; };
  for (int j = 0; j < wh; ++j)
    for (int i = 0; i < ww; ++i)
      if (in(i, j) && in(i - 1, j) && in(i + 1, j) && in(i, j - 1) && in(i, j + 1)) {
        const size_t from = static_cast<size_t>(j * ww + i), to = static_cast<size_t>((j + wy0) * width + i + wx0);
        out.image.colour[to] = drawn.colour[from];
        out.image.cover[to] = drawn.cover[from];
      }
  return out;
}

ArtImage ArtScene::Render(const ArtCamera& camera, ArtSight* sight, int* anchorX, int* anchorY, const Limits* limits) const {
  float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
  std::vector<Turn> turns;
  // The corners of each solid's box on the screen; their outline is made
  // only for the solids that reach the pixels drawn.
  std::vector<std::array<Pt, 8>> corners(solids_.size());
  std::vector<std::array<float, 4>> boxes;
  for (size_t n = 0; n < solids_.size(); ++n) {
    const ArtSolid& s = solids_[n];
    turns.emplace_back(s.turn);
    ScreenCorners(s, turns.back(), camera, corners[n].data());
    std::array<float, 4> b = {1e30f, 1e30f, -1e30f, -1e30f};
    for (const Pt& p : corners[n]) {
      b[0] = std::min(b[0], p[0]), b[1] = std::min(b[1], p[1]), b[2] = std::max(b[2], p[0]), b[3] = std::max(b[3], p[1]);
    }
    boxes.push_back(b);
    bx0 = std::min(bx0, b[0]), by0 = std::min(by0, b[1]), bx1 = std::max(bx1, b[2]), by1 = std::max(by1, b[3]);
  }
  if (solids_.empty()) {
    *anchorX = *anchorY = 0;
    return ArtImage(1, 1);
  }
  // A pixel of margin for the outline; pixel (i, j) is centred on screen
  // point (left + i + 0.5, topRow + j + 0.5).
  const int left = limits ? limits->left : static_cast<int>(std::floor(bx0)) - 1;
  const int topRow = limits ? limits->top : static_cast<int>(std::floor(by0)) - 1;
  const int width = limits ? limits->width : static_cast<int>(std::ceil(bx1)) + 2 - left;
  const int height = limits ? limits->height : static_cast<int>(std::ceil(by1)) + 2 - topRow;
  const u8* only = limits && limits->only ? limits->only->data() : nullptr;
  // With `only`: the count of its pixels above and left of each point, so
  // that solids and rows with none of them are passed over at once.
  std::vector<int> counted(only ? static_cast<size_t>((width + 1) * (height + 1)) : 0, 0);
  for (int j = 0; only && j < height; ++j)
    for (int i = 0; i < width; ++i)
      counted[static_cast<size_t>((j + 1) * (width + 1) + i + 1)] = only[static_cast<size_t>(j * width + i)] +
          counted[static_cast<size_t>(j * (width + 1) + i + 1)] + counted[static_cast<size_t>((j + 1) * (width + 1) + i)] -
          counted[static_cast<size_t>(j * (width + 1) + i)];
  auto anyDrawn = [&](int i0, int j0, int i1, int j1) {  // inclusive
    if (!only) return true;
    if (i0 > i1 || j0 > j1) return false;
    const int w = width + 1;
    return counted[static_cast<size_t>((j1 + 1) * w + i1 + 1)] - counted[static_cast<size_t>(j0 * w + i1 + 1)] -
               counted[static_cast<size_t>((j1 + 1) * w + i0)] + counted[static_cast<size_t>(j0 * w + i0)] > 0;
  };
  ArtImage image(width, height);
  std::vector<float> depth(static_cast<size_t>(width * height), 1e30f);
  std::vector<int> owner(static_cast<size_t>(width * height), -1);
  std::vector<std::array<float, 2>> hits(sight ? static_cast<size_t>(width * height) : 0);  // map point seen
  std::vector<u8> which(sight ? static_cast<size_t>(width * height) : 0);
  std::vector<float> shade(sight ? static_cast<size_t>(width * height) : 0);
  const Vec forwardMap = camera.Forward();
  // Nearest solids first: a pixel that a solid cannot come nearer at than
  // what is drawn there already is passed over without a ray (the depth of a
  // point is its distance along the view from the plane the rays start at).
  // The pixels each solid may reach: the box of its outline, a pixel of
  // margin kept; solids that reach none drawn are passed over.
  std::vector<std::array<int, 4>> reach(solids_.size());
  std::vector<u8> reaches(solids_.size());
  for (size_t n = 0; n < solids_.size(); ++n) {
    const int sx = static_cast<int>(std::floor(boxes[n][0])) - 1, sy = static_cast<int>(std::floor(boxes[n][1])) - 1;
    const int i0 = std::max(0, sx - left);
    const int i1 = std::min(width - 1, static_cast<int>(std::ceil(boxes[n][2])) - left + 1);
    const int j0 = std::max(0, sy - topRow);
    const int j1 = std::min(height - 1, static_cast<int>(std::ceil(boxes[n][3])) - topRow + 1);
    reach[n] = {i0, j0, i1, j1};
    reaches[n] = !(i0 > i1 || j0 > j1 || !anyDrawn(i0, j0, i1, j1));
  }
  std::vector<float> nearest(solids_.size(), 1e30f);
  for (size_t n = 0; n < solids_.size(); ++n) {
    if (!reaches[n]) continue;
    const ArtSolid& s = solids_[n];
    const float spread = s.shape == ArtShape::Cone ? std::max(1.f, s.top) : 1.f;
    float least = 1e30f;
    for (int k = 0; k < 8; ++k) {
      const Vec corner = {(k & 1) ? s.halfX * spread : -s.halfX * spread, (k & 2) ? s.halfY * spread : -s.halfY * spread, (k & 4) ? s.height : 0.f};
      least = std::min(least, camera.Depth(FromLocalDirection(turns[n], corner) + Vec{s.x, s.y, s.z}));
    }
    nearest[n] = least - 0.01f;
  }
  std::vector<size_t> order(solids_.size());
  for (size_t n = 0; n < order.size(); ++n) order[n] = n;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
  std::vector<std::array<float, 2>> rowSpan;
  int drawnX0 = width, drawnY0 = height, drawnX1 = -1, drawnY1 = -1;  // the box of what is drawn
  Polygon outline;
  for (const size_t n : order) {
    if (!reaches[n]) continue;
    const ArtSolid& s = solids_[n];
    const Turn& turn = turns[n];
    const Vec dir = LocalDirection(turn, forwardMap);
    // The rays start from the corner of the solid's box on the screen (sx, sy),
    // wherever the canvas lies, so that a pixel's ray is the same in any canvas.
    const int sx = static_cast<int>(std::floor(boxes[n][0])) - 1, sy = static_cast<int>(std::floor(boxes[n][1])) - 1;
    const auto [i0, j0, i1, j1] = reach[n];
    ConvexHull(corners[n].data(), 8, &outline);
    // The point on the screen plane, moved well toward the viewer, moves linearly with the pixel.
    const Vec start = ToLocal(s, turn, camera.Origin(sx + 0.5f, sy + 0.5f));
    const Vec stepI = LocalDirection(turn, camera.StepRight());
    const Vec stepJ = LocalDirection(turn, camera.StepDown());
    const Vec centre = {s.x, s.y, s.z};
    auto toMap = [&](Vec d) { return Vec{turn.c * d.x - turn.n * d.y, turn.n * d.x + turn.c * d.y, d.z}; };
    // The light of the face last met: most pixels in a row see the same face.
    Vec litNormal = {0, 0, 0};
    float litLight = 0;
    const bool box = s.shape == ArtShape::Box;
    const float boxX = std::max(s.halfX, 0.01f), boxY = std::max(s.halfY, 0.01f), boxH = std::max(s.height, 0.01f);
    // The outline's span on the rows j0 - 1 .. j1 + 1 (clamped to its box).
    rowSpan.assign(static_cast<size_t>(j1 - j0 + 3), {1e30f, -1e30f});
    for (int j = j0 - 1; j <= j1 + 1; ++j) {
      const float y = std::min(std::max(topRow + j + 0.5f, boxes[n][1]), boxes[n][3]);
      float x0, x1;
      if (OutlineRow(outline, y, &x0, &x1)) rowSpan[static_cast<size_t>(j - j0 + 1)] = {x0, x1};
    }
    for (int j = j0; j <= j1; ++j) {
      if (!anyDrawn(i0, j, i1, j)) continue;
      // Only the pixels whose centres lie near the solid's outline on this row.
      const auto& here = rowSpan[static_cast<size_t>(j - j0 + 1)];
      if (here[0] > here[1]) continue;
      const auto& above = rowSpan[static_cast<size_t>(j - j0)];
      const auto& below = rowSpan[static_cast<size_t>(j - j0 + 2)];
      const float rowX0 = std::min(here[0], std::min(above[0], below[0])), rowX1 = std::max(here[1], std::max(above[1], below[1]));
      const int from = std::max(i0, static_cast<int>(std::floor(rowX0)) - left - 1);
      const int to = std::min(i1, static_cast<int>(std::ceil(rowX1)) - left + 1);
      for (int i = from; i <= to; ++i) {
        const size_t at = static_cast<size_t>(j * width + i);
        if ((only && !only[at]) || depth[at] <= nearest[n]) continue;
        const Vec origin = start + stepI * static_cast<float>(i + left - sx) + stepJ * static_cast<float>(j + topRow - sy);
        Span span;
        if (!(box ? IntersectBox(boxX, boxY, boxH, origin, dir, &span) : Intersect(s, origin, dir, &span)) || span.t0 < 0) continue;
        if (span.t0 >= depth[at]) continue;
        depth[at] = span.t0;
        owner[at] = static_cast<int>(n);
        const Vec hitLocal = origin + dir * span.t0;
        if (span.normal.x != litNormal.x || span.normal.y != litNormal.y || span.normal.z != litNormal.z) {
          litNormal = span.normal;
          litLight = camera.Light(toMap(Normalised(span.normal)));
        }
        if (sight) {
          const Vec hitMap = toMap(hitLocal) + centre;
          hits[at] = {hitMap.x, hitMap.y};
        }
        float light = litLight;
        if (s.texture) light *= 1 + s.mottle * (SpaceNoise(s.texture, hitLocal * 0.25f) - 0.5f);
        ArtColour base = s.colour;
        u8 seen = 0;
        if (s.stripe > 0) {
          const float band = (hitLocal.x + s.halfX) / s.stripe;
          if (band - std::floor(band) < s.stripeShare) base = s.stripeColour, seen = 1;
        }
        if (s.panePitch > 0 && std::fabs(span.normal.z) < 0.5f && IsPane(s, span.normal, hitLocal)) base = s.paneColour, seen = 2;
        if (sight) which[at] = seen, shade[at] = light;
        image.colour[at] = base * light;
        image.cover[at] = 1;
        drawnX0 = std::min(drawnX0, i), drawnX1 = std::max(drawnX1, i);
        drawnY0 = std::min(drawnY0, j), drawnY1 = std::max(drawnY1, j);
      }
    }
  }
  // Outlines: the group's edge, and a solid's edge where it stands well
  // before another.
  const std::vector<float>& cover = image.cover;
  for (int j = drawnY0; j <= drawnY1; ++j)
    for (int i = drawnX0; i <= drawnX1; ++i) {
      const size_t at = static_cast<size_t>(j * width + i);
      if (!cover[at] || (only && !only[at])) continue;
      // The group's edge is the darkest: beside an empty pixel or the canvas's side.
      const size_t w = static_cast<size_t>(width);
      const bool edge = i == 0 || j == 0 || i == width - 1 || j == height - 1 || !cover[at + 1] || !cover[at - 1] ||
                        !cover[at + w] || !cover[at - w];
      float darken = edge ? 0.42f : 1;
      for (const size_t near : {at + 1, at - 1, at + w, at - w}) {
        if (edge) break;
        if (owner[near] != owner[at] && depth[near] + 6 < depth[at]) darken = 0.62f;
      }
      image.colour[at] = image.colour[at] * darken;
      if (sight) shade[at] *= darken;
    }
  if (sight) {
    for (size_t at = 0; at < owner.size(); ++at)
      if (!image.cover[at]) owner[at] = -1;
    sight->owner = std::move(owner);
    sight->which = std::move(which);
    sight->shade = std::move(shade);
    sight->hits = std::move(hits);
  }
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
      if (s.dome) {
        rim(hx, hy, 0), rim(hx * 0.7f, hy * 0.7f, h * 0.7f);
        points.push_back({0, 0, h});
        break;
      }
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
  std::vector<Polygon> hulls;
  float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
  for (const ArtSolid& s : solids_) {
    if (s.z + s.height <= 0) continue;  // under the ground
    const Turn turn(s.turn);
    Pt cast[47];
    int count = 0;
    for (const Vec& local : OutlinePoints(s)) {
      if (count == 47) break;
      Vec p = ToView(rotation, FromLocalDirection(turn, local) + Vec{s.x, s.y, s.z});
      if (p.z < 0) p.z = 0;
      const Vec g = p - kLight * (p.z / kLight.z);
      cast[count++] = {g.x - g.y, (g.x + g.y) / 2};
    }
    hulls.emplace_back();
    ConvexHull(cast, count, &hulls.back());
    for (int k = 0; k < hulls.back().n; ++k) {
      const Pt& q = hulls.back().p[static_cast<size_t>(k)];
      bx0 = std::min(bx0, q[0]), by0 = std::min(by0, q[1]), bx1 = std::max(bx1, q[0]), by1 = std::max(by1, q[1]);
    }
  }
  ArtPicture out;
  if (hulls.empty()) return out;
  const int left = static_cast<int>(std::floor(bx0)) - 1, topRow = static_cast<int>(std::floor(by0)) - 1;
  out.image = ArtImage(static_cast<int>(std::ceil(bx1)) + 2 - left, static_cast<int>(std::ceil(by1)) + 2 - topRow);
  for (const auto& hull : hulls) {
    float y0 = 1e30f, y1 = -1e30f;
    for (int k = 0; k < hull.n; ++k) y0 = std::min(y0, hull.p[static_cast<size_t>(k)][1]), y1 = std::max(y1, hull.p[static_cast<size_t>(k)][1]);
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
