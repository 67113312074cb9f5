// The game screens' sample pictures as they are drawn: an 8-bit canvas in the
// controls' palette set, its 3-3-2 cube colours, a bank writer, and the
// dialogs' pieces as canvases; shared by the screens' bank makers.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/image_encode.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_dialog_art.h"
#include "tools/fvntool/sample_lettering.h"
#include "tools/fvntool/sample_terrain.h"

namespace screen_art {

// An 8-bit picture being drawn; index 0 is transparent.
struct Canvas {
  int width, height;
  std::vector<u8> pixels;
  Canvas(int w, int h, u8 fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}

  void Set(int x, int y, u8 c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y * width + x)] = c;
  }
  void Rect(int x, int y, int w, int h, u8 c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Set(i, j, c);
  }
  // A rectangle with a border of `edge` pixels in another colour.
  void Panel(int x, int y, int w, int h, u8 fill, u8 border, int edge) {
    Rect(x, y, w, h, border);
    Rect(x + edge, y + edge, w - 2 * edge, h - 2 * edge, fill);
  }
  // The ellipse inside the box.
  void Ellipse(int x, int y, int w, int h, u8 c) {
    const double cx = x + (w - 1) / 2.0, cy = y + (h - 1) / 2.0, rx = w / 2.0, ry = h / 2.0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        const double dx = (i - cx) / rx, dy = (j - cy) / ry;
        if (dx * dx + dy * dy <= 1.0) Set(i, j, c);
      }
  }
  void Line(int x0, int y0, int x1, int y1, u8 c) {
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
      const double t = steps ? static_cast<double>(s) / steps : 0.0;
      Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  // Another canvas laid over this one at (x, y); its index 0 stays transparent.
  void Paste(const Canvas& c, int x, int y) {
    for (int j = 0; j < c.height; ++j)
      for (int i = 0; i < c.width; ++i)
        if (u8 p = c.pixels[static_cast<size_t>(j * c.width + i)]) Set(x + i, y + j, p);
  }
  // A filled triangle by its three corners.
  void Triangle(int ax, int ay, int bx, int by, int cx, int cy, u8 c) {
    auto side = [](int px, int py, int qx, int qy, int x, int y) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
    for (int j = std::min({ay, by, cy}); j <= std::max({ay, by, cy}); ++j)
      for (int i = std::min({ax, bx, cx}); i <= std::max({ax, bx, cx}); ++i) {
        const int d1 = side(ax, ay, bx, by, i, j), d2 = side(bx, by, cx, cy, i, j), d3 = side(cx, cy, ax, ay, i, j);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) Set(i, j, c);
      }
  }
};

constexpr u8 kBlack = 1;    // the darkest grey: 0 would be transparent
constexpr u8 kWhite = 255;  // the top of the grey ramp above the cube

// A colour of the 3-3-2 cube, which holds indexes 10..245 of the palette: a
// brighter one loses blue, then green, until it is in the cube; black is the
// darkest grey, since index 0 is transparent.
inline u8 Colour(int r, int g, int b) {
  while (CubeIndex(r, g, b) > 245) (b > 0 ? b : g) -= 1;
  const u8 c = CubeIndex(r, g, b);
  return c ? c : kBlack;
}

// A bank of one-sequence entries, each a run-coded frame of its canvas at (dx, dy).
struct BankWriter {
  std::vector<ImageEntrySource> entries;
  bool Add(const Canvas& canvas, int dx, int dy, std::string* error) {
    std::vector<CodedPixel> coded(canvas.pixels.size());
    for (size_t i = 0; i < coded.size(); ++i)
      coded[i] = canvas.pixels[i] ? CodedPixel{CODED_INDEX, canvas.pixels[i]} : CodedPixel{CODED_CLEAR, 0};
    ImageFrameSource frame;
    if (!MakeCodedFrame(coded.data(), canvas.width, canvas.height, dx, dy, 0, &frame)) {
      *error = "a screen picture cannot be coded";
      return false;
    }
    ImageEntrySource entry;
    entry.flags = LAYER_BASE;
    entry.paletteNumber = 0;
    ImageSequenceSource sequence;
    sequence.frames.push_back(frame);
    entry.sequences.push_back(sequence);
    entries.push_back(entry);
    return true;
  }
  bool Finish(const std::string& name, std::vector<SampleItem>* items, std::string* error) {
    std::vector<u8> bytes;
    if (!EncodeImageBank(entries, &bytes, error)) {
      *error = name + ": " + *error;
      return false;
    }
    items->push_back({name, std::string(bytes.begin(), bytes.end())});
    return true;
  }
};

// A painted picture in the controls' palette, dithered.
inline Canvas Quantised(const ArtImage& image, const ArtPalette& palette) {
  Canvas canvas(image.width, image.height);
  canvas.pixels = ArtQuantiseDithered(image, palette);
  return canvas;
}

// A small painted picture in the controls' palette, not dithered: a
// dithered pixel would blur its lines.
inline Canvas Crisp(const ArtImage& image, const ArtPalette& palette) {
  Canvas canvas(image.width, image.height);
  canvas.pixels = ArtQuantise(image, palette);
  return canvas;
}

// A dialog piece (sample_dialog_art's "art:" words) as a canvas.
inline bool DialogPiece(const ArtPalette& palette, const std::string& picture, Canvas* canvas, std::string* error) {
  int w = 0, h = 0;
  std::vector<u8> values;
  if (!PaintDialogArt(palette, picture, &w, &h, &values, error)) return false;
  *canvas = Canvas(w, h);
  canvas->pixels = std::move(values);
  return true;
}

// A button face: the dialogs' brass key (sample_dialog_art.h), light
// enough for the dark ink the toolkit writes every caption in; raised when
// up, sunk when pressed.
inline Canvas ButtonFace(const ArtPalette& palette, int w, int h, bool pressed) {
  Canvas c(w, h);
  std::string error;  // the size is the caller's own, never a bad word
  DialogPiece(palette, std::string(pressed ? "art:pressed:" : "art:button:") + std::to_string(w) + "x" + std::to_string(h), &c,
              &error);
  return c;
}

// A plate: a panel with a light top and left edge and a dark bottom and right
// edge, so that it stands out from what lies under it.
inline void Plate(Canvas& c, int x, int y, int w, int h, u8 fill, u8 light, u8 dark, int edge) {
  c.Rect(x, y, w, h, fill);
  c.Rect(x, y, w, edge, light);
  c.Rect(x, y, edge, h, light);
  c.Rect(x, y + h - edge, w, edge, dark);
  c.Rect(x + w - edge, y, edge, h, dark);
}

// The banks made apart: the map tools' panels and keys, and the newspaper
// (its columns lettered from the lettering's news list).
bool ToolPanelBanks(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error);
bool MainToolButtons(const ArtPalette& palette, std::vector<SampleItem>* items, std::string* error);
bool NewspaperBanks(const ArtPalette& palette, Lettering& lettering, std::vector<SampleItem>* items,
                    std::string* error);
// The banks whose pictures carry letters: the newspaper's, the train
// screen's cabs with their builders' plates and the stock market's desk
// with its share certificate and ticker tape; every letter from the
// lettering's lists.
bool LetteredScreenBanks(const ArtPalette& palette, Lettering& lettering, std::vector<SampleItem>* items,
                         std::string* error);

}  // namespace screen_art
