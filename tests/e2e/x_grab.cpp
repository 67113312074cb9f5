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
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Be32(std::string* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<char>((v >> s) & 0xff));
}

void Chunk(std::string* out, const char* type, const std::string& data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out->append(body);
  Be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A 16-bit quantum as 8 bits, rounded as ImageMagick rounds it.
uint8_t To8(unsigned long q) { return static_cast<uint8_t>(((q + 128) - ((q + 128) >> 8)) >> 8); }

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
    raw->push_back(static_cast<char>(To8(q)));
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
  for (int row = 0; row < h; ++row) {
    raw.push_back(0);  // no filter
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

  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 1) != Z_OK) {
    fprintf(stderr, "x_grab: cannot compress\n");
    return 1;
  }
  packed.resize(packedSize);
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Be32(&header, static_cast<uint32_t>(w));
  Be32(&header, static_cast<uint32_t>(h));
  header.push_back(wide ? 16 : 8);
  header += std::string("\x02\x00\x00\x00", 4);  // RGB, deflate, no filter, no interlace
  Chunk(&png, "IHDR", header);
  Chunk(&png, "IDAT", packed);
  Chunk(&png, "IEND", "");
  // Written under another name and moved: a reader never sees half a file.
  const std::string temp = std::string(argv[5]) + ".grab";
  FILE* f = fopen(temp.c_str(), "wb");
  bool written = f && fwrite(png.data(), 1, png.size(), f) == png.size();
  if (f && fclose(f) != 0) written = false;
  if (!written || rename(temp.c_str(), argv[5]) != 0) {
    fprintf(stderr, "x_grab: cannot write %s\n", argv[5]);
    return 1;
  }
  return 0;
}
