// Writes a rectangle of the X screen as an RGB PNG file:
//   x_grab X Y WIDTH HEIGHT FILE
// The scripts grab the screen many times a second while they wait; this
// costs a fifth of the processor time of ImageMagick's import. The same
// pixels always give the same bytes, so two grabs are alike exactly when
// their files are (cmp). The file is the one ImageMagick's import writes of
// the same pixels: 8 bits a channel, or 16 where a channel has fewer than 8
// (a 16-bit display), scaled as import scales it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "png_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Channel {
  int shift = 0, bits = 0;
  explicit Channel(unsigned long mask) {
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    while (mask & 1) mask >>= 1, ++bits;
  }
  // The channel of a pixel as a 16-bit quantum (import truncates).
  unsigned long Of(unsigned long pixel) const {
    const unsigned long max = (1ul << bits) - 1;
    return 65535ul * ((pixel >> shift) & max) / max;
  }
};

void Put(std::string* raw, unsigned long q, bool wide) {
  if (wide) {
    raw->push_back(static_cast<char>(q >> 8));
    raw->push_back(static_cast<char>(q & 0xff));
  } else {
    raw->push_back(static_cast<char>(png_file::To8(q)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: x_grab X Y WIDTH HEIGHT FILE\n");
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "x_grab: no X display\n");
    return 2;
  }
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > DisplayWidth(d, DefaultScreen(d)) ||
      y + h > DisplayHeight(d, DefaultScreen(d))) {
    fprintf(stderr, "x_grab: %dx%d+%d+%d is not inside the screen\n", w, h, x, y);
    return 2;
  }
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                            AllPlanes, ZPixmap);
  if (!image) {
    fprintf(stderr, "x_grab: the screen cannot be read\n");
    return 1;
  }
  Visual* visual = DefaultVisual(d, DefaultScreen(d));
  const bool trueColour = visual->c_class == TrueColor || visual->c_class == DirectColor;
  const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
  // Other visuals name colours of the colour map.
  std::vector<XColor> colours;
  if (!trueColour) {
    colours.resize(static_cast<size_t>(visual->map_entries));
    for (size_t i = 0; i < colours.size(); ++i) colours[i].pixel = i;
    XQueryColors(d, DefaultColormap(d, DefaultScreen(d)), colours.data(), static_cast<int>(colours.size()));
  }
  const bool wide = trueColour && (red.bits < 8 || green.bits < 8 || blue.bits < 8);
  std::string raw;
  raw.reserve(static_cast<size_t>(h) * (1 + (wide ? 6 : 3) * static_cast<size_t>(w)));
  // The usual 24-bit display's pixels, read from the image's words at once.
  const bool words = trueColour && !wide && image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                     red.bits == 8 && green.bits == 8 && blue.bits == 8;
  for (int row = 0; row < h; ++row) {
    raw.push_back(0);  // no filter
    if (words) {
      const unsigned char* from = reinterpret_cast<const unsigned char*>(image->data) + row * image->bytes_per_line;
      for (int col = 0; col < w; ++col, from += 4) {
        const uint32_t p = static_cast<uint32_t>(from[0] | from[1] << 8 | from[2] << 16 | from[3] << 24);
        for (const Channel* c : {&red, &green, &blue}) raw.push_back(static_cast<char>((p >> c->shift) & 0xff));
      }
      continue;
    }
    for (int col = 0; col < w; ++col) {
      const unsigned long p = XGetPixel(image, col, row);
      if (trueColour) {
        for (const Channel* c : {&red, &green, &blue}) Put(&raw, c->Of(p), wide);
      } else {
        const XColor& c = colours[p < colours.size() ? p : 0];
        for (unsigned short v : {c.red, c.green, c.blue}) Put(&raw, v, false);
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(d);

  const std::string png = png_file::Rgb(w, h, wide ? 16 : 8, raw);
  if (png.empty() || !png_file::WriteWhole(argv[5], png)) {
    fprintf(stderr, "x_grab: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
