// fvntool imb: builds ".imb" image banks from simple source pictures with
// the game's own encoder and bank writer, and shows what a bank holds with
// the game's own loader ("show"), and where its images paint ("drawn", with
// the game's own blitters).
//
// A bank source is a text file, one statement a line ('#' starts a comment):
//   entry [palette=N]
//       starts the next image (numbered from 0); N names "PALT%04d.PAL".
//   sequence SLOTS [ticks=F,F,...]
//       a sequence of the image, used at the zoom levels and layers SLOTS
//       lists: "Z:L" pairs joined by commas, Z a zoom level 0..5 or a range
//       "A-B", L the layer 0 or 1 (e.g. "0-5:0,0:1"). ticks: the frame shown at
//       each animation tick. A layer's zoom levels left out use the sequence
//       of the nearest finer level given (else the nearest coarser one).
//   frame raw|coded|alpha PICTURE [at=X,Y] [zoom=Z] [key0] [shade=V:T]...
//       a frame of the last sequence. PICTURE is a PGM file (P2 or P5, values
//       up to 255) beside the source, or "fill:WxH:V[:E[:SIDES]]" (a
//       rectangle of V, with a 2-pixel border of E on the sides SIDES names,
//       letters of "ltrb", else on all four: pieces that stack into one
//       panel leave out the edges where they meet).
//       "art:..." names a piece the sample set paints (sample_dialog_art.h).
//       raw: the values are colour indices (key0: 0 is transparent).
//       coded: run-coded; 0 is transparent, shade=V:T makes value V a shade
//       run through shade table T (0..3). alpha: run-coded coverage toward the
//       colour given at draw time (0 transparent, 255 the colour itself).
//       at: the frame's offset from the image position; zoom: the zoom level
//       the frame was drawn for (default 0).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/image_encode.h"
#include "engine/surface.h"
#include "tools/fvntool/fvntool.h"

namespace {

constexpr size_t kMaxFileSize = 256u << 20;
constexpr int kMaxSide = 65535;

struct Picture {
  int width = 0, height = 0;
  std::vector<u8> values;
};

// Reads a PGM picture: "P5" (binary) or "P2" (text), maxval at most 255.
bool ReadPgm(const std::string& path, Picture* pic, std::string* error) {
  size_t size = 0;
  u8* data = ReadWholeFile(path.c_str(), kMaxFileSize, &size);
  if (!data) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  std::unique_ptr<u8, decltype(&free)> hold(data, free);
  size_t at = 0;
  // The next header word, skipping blanks and comments.
  auto word = [&](std::string* w) {
    w->clear();
    for (;;) {
      while (at < size && isspace(data[at])) ++at;
      if (at < size && data[at] == '#') {
        while (at < size && data[at] != '\n') ++at;
        continue;
      }
      break;
    }
    while (at < size && !isspace(data[at]) && data[at] != '#') w->push_back(static_cast<char>(data[at++]));
    return !w->empty();
  };
  std::string magic, w, h, maxval;
  long width, height, max;
  if (!word(&magic) || (magic != "P5" && magic != "P2") || !word(&w) || !word(&h) || !word(&maxval) ||
      !ParseToolNumber(w, 1, kMaxSide, &width) || !ParseToolNumber(h, 1, kMaxSide, &height) ||
      !ParseToolNumber(maxval, 1, 255, &max)) {
    *error = "'" + path + "' is not a PGM picture with values up to 255";
    return false;
  }
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  pic->width = static_cast<int>(width);
  pic->height = static_cast<int>(height);
  pic->values.clear();
  if (magic == "P5") {
    ++at;  // the one blank after maxval
    if (size < at || size - at < count) {
      *error = "'" + path + "' holds fewer pixels than its size";
      return false;
    }
    pic->values.assign(data + at, data + at + count);
    return true;
  }
  while (pic->values.size() < count) {
    std::string v;
    long value;
    if (!word(&v) || !ParseToolNumber(v, 0, max, &value)) {
      *error = "'" + path + "' holds fewer pixels than its size, or a value above its maximum";
      return false;
    }
    pic->values.push_back(static_cast<u8>(value));
  }
  return true;
}

// "fill:WxH:V[:E[:SIDES]]" (E: a 2-pixel border on the SIDES, "ltrb" by
// default), or a PGM file beside the source.
bool LoadPicture(const std::string& picture, const std::string& folder, const ImbPainter& painter, Picture* pic,
                 std::string* error) {
  if (picture.rfind("art:", 0) == 0) {
    if (!painter) {
      *error = "'" + picture + "' is drawn only by fvntool sample";
      return false;
    }
    return painter(picture, &pic->width, &pic->height, &pic->values, error);
  }
  if (picture.rfind("fill:", 0) == 0) {
    long w, h, v, e = -1;
    size_t x = picture.find('x', 5), colon = picture.find(':', 5);
    size_t border = colon == std::string::npos ? std::string::npos : picture.find(':', colon + 1);
    size_t sidesAt = border == std::string::npos ? std::string::npos : picture.find(':', border + 1);
    std::string value = picture.substr(colon == std::string::npos ? 0 : colon + 1,
                                       border == std::string::npos ? std::string::npos : border - colon - 1);
    const std::string sides = sidesAt == std::string::npos ? "ltrb" : picture.substr(sidesAt + 1);
    const std::string edge =
        border == std::string::npos ? "" : picture.substr(border + 1, sidesAt == std::string::npos ? sidesAt : sidesAt - border - 1);
    if (x == std::string::npos || colon == std::string::npos || colon < x ||
        !ParseToolNumber(picture.substr(5, x - 5), 1, kMaxSide, &w) || !ParseToolNumber(picture.substr(x + 1, colon - x - 1), 1, kMaxSide, &h) ||
        !ParseToolNumber(value, 0, 255, &v) || (border != std::string::npos && !ParseToolNumber(edge, 0, 255, &e)) ||
        sides.empty() || sides.find_first_not_of("ltrb") != std::string::npos) {
      *error = "'" + picture + "' is not fill:WxH:V[:E[:SIDES]]";
      return false;
    }
    const auto has = [&sides](char side) { return sides.find(side) != std::string::npos; };
    pic->width = static_cast<int>(w);
    pic->height = static_cast<int>(h);
    pic->values.assign(static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<u8>(v));
    for (long row = 0; e >= 0 && row < h; ++row) {
      for (long col = 0; col < w; ++col) {
        if ((has('t') && row < 2) || (has('l') && col < 2) || (has('b') && row >= h - 2) || (has('r') && col >= w - 2))
          pic->values[static_cast<size_t>(row * w + col)] = static_cast<u8>(e);
      }
    }
    return true;
  }
  std::string path = picture[0] == '/' || folder.empty() ? picture : folder + "/" + picture;
  return ReadPgm(path, pic, error);
}

// "Z:L" pairs joined by commas, Z a level or a range "A-B".
bool ParseSlots(const std::string& text, std::vector<std::pair<int, int>>* slots) {
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    size_t colon = item.find(':');
    if (colon == std::string::npos) return false;
    std::string zooms = item.substr(0, colon);
    long first, last, layer;
    size_t dash = zooms.find('-');
    if (dash == std::string::npos) {
      if (!ParseToolNumber(zooms, 0, IMAGE_ZOOM_LEVELS - 1, &first)) return false;
      last = first;
    } else if (!ParseToolNumber(zooms.substr(0, dash), 0, IMAGE_ZOOM_LEVELS - 1, &first) ||
               !ParseToolNumber(zooms.substr(dash + 1), first, IMAGE_ZOOM_LEVELS - 1, &last)) {
      return false;
    }
    if (!ParseToolNumber(item.substr(colon + 1), 0, IMAGE_LAYERS - 1, &layer)) return false;
    for (long z = first; z <= last; ++z) slots->push_back({static_cast<int>(z), static_cast<int>(layer)});
  }
  return !slots->empty();
}

struct EntryBuild {
  ImageEntrySource source;
  int given[IMAGE_ZOOM_LEVELS][IMAGE_LAYERS];  // sequence per slot, -1 not given
};

// Fills the slots left out: the nearest finer level's sequence, else the nearest coarser one's.
void FinishEntry(EntryBuild* b) {
  ImageEntrySource& e = b->source;
  e.flags = 0;
  for (int l = 0; l < IMAGE_LAYERS; ++l) {
    for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
      if (b->given[z][l] >= 0) e.flags |= 1 << l;
    }
  }
  for (int l = 0; l < IMAGE_LAYERS; ++l) {
    int layer = (e.flags & (1 << l)) ? l : 1 - l;  // an absent layer repeats the other one
    for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
      int found = 0;
      for (int d = 0; d < IMAGE_ZOOM_LEVELS; ++d) {
        if (z - d >= 0 && b->given[z - d][layer] >= 0) {
          found = b->given[z - d][layer];
          break;
        }
        if (z + d < IMAGE_ZOOM_LEVELS && b->given[z + d][layer] >= 0) {
          found = b->given[z + d][layer];
          break;
        }
      }
      e.sequenceIndex[z][l] = found;
    }
  }
}

// Reads a bank source; false with a message naming the line.
bool ReadSource(const std::string& path, const ImbPainter& painter, std::vector<ImageEntrySource>* entries,
                std::string* error) {
  size_t size = 0;
  u8* data = ReadWholeFile(path.c_str(), kMaxFileSize, &size);
  if (!data) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  std::string text(reinterpret_cast<char*>(data), size);
  free(data);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
  std::vector<EntryBuild> builds;
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    *error = path + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::stringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    std::map<std::string, std::string> options;
    std::vector<std::string> shades;
    bool keyZero = false;
    for (size_t i = 1; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      if (w[i] == "key0") {
        keyZero = true;
      } else if (eq != std::string::npos && w[i].compare(0, eq, "shade") == 0) {
        shades.push_back(w[i].substr(eq + 1));
      } else if (eq != std::string::npos) {
        options[w[i].substr(0, eq)] = w[i].substr(eq + 1);
      }
    }
    if (w[0] == "entry") {
      EntryBuild b = {};
      memset(b.given, -1, sizeof b.given);
      long palette = 0;
      if (options.count("palette") && !ParseToolNumber(options["palette"], 0, 9999, &palette)) return fail("bad palette number");
      b.source.paletteNumber = static_cast<i32>(palette);
      builds.push_back(b);
    } else if (w[0] == "sequence") {
      if (builds.empty()) return fail("a sequence before any entry");
      std::vector<std::pair<int, int>> slots;
      if (w.size() < 2 || !ParseSlots(w[1], &slots)) return fail("a sequence needs its slots, such as 0-5:0");
      EntryBuild& b = builds.back();
      int index = static_cast<int>(b.source.sequences.size());
      for (auto [z, l] : slots) b.given[z][l] = index;
      ImageSequenceSource seq;
      if (options.count("ticks")) {
        std::stringstream ticks(options["ticks"]);
        for (std::string t; std::getline(ticks, t, ',');) {
          long v;
          if (!ParseToolNumber(t, 0, 255, &v)) return fail("bad tick '" + t + "'");
          seq.ticks.push_back(static_cast<u8>(v));
        }
      }
      b.source.sequences.push_back(seq);
    } else if (w[0] == "frame") {
      if (builds.empty() || builds.back().source.sequences.empty()) return fail("a frame before any sequence");
      if (w.size() < 3 || (w[1] != "raw" && w[1] != "coded" && w[1] != "alpha")) {
        return fail("a frame needs raw, coded or alpha and a picture");
      }
      Picture pic;
      std::string why;
      if (!LoadPicture(w[2], folder, painter, &pic, &why)) return fail(why);
      long x = 0, y = 0, zoom = 0;
      if (options.count("at")) {
        const std::string& at = options["at"];
        size_t comma = at.find(',');
        if (comma == std::string::npos || !ParseToolNumber(at.substr(0, comma), -kMaxSide, kMaxSide, &x) ||
            !ParseToolNumber(at.substr(comma + 1), -kMaxSide, kMaxSide, &y)) {
          return fail("at= needs X,Y");
        }
      }
      if (options.count("zoom") && !ParseToolNumber(options["zoom"], 0, IMAGE_ZOOM_LEVELS - 1, &zoom)) return fail("bad zoom");
      ImageFrameSource frame;
      if (w[1] == "raw") {
        frame = MakeRawFrame(pic.values.data(), pic.width, pic.height, static_cast<int>(x), static_cast<int>(y),
                             keyZero, static_cast<int>(zoom));
      } else {
        std::vector<CodedPixel> px(pic.values.size());
        u8 shadeOf[256];
        memset(shadeOf, 0xFF, sizeof shadeOf);
        for (const std::string& s : shades) {
          size_t colon = s.find(':');
          long value, table;
          if (colon == std::string::npos || !ParseToolNumber(s.substr(0, colon), 1, 255, &value) ||
              !ParseToolNumber(s.substr(colon + 1), 0, 3, &table)) {
            return fail("shade= needs V:T with T 0..3");
          }
          shadeOf[value] = static_cast<u8>(table);
        }
        for (size_t i = 0; i < px.size(); ++i) {
          u8 v = pic.values[i];
          if (v == 0) {
            px[i] = {CODED_CLEAR, 0};
          } else if (w[1] == "alpha") {
            px[i] = {CODED_ALPHA, static_cast<u8>(v == 255 ? 0 : v)};
          } else if (shadeOf[v] != 0xFF) {
            px[i] = {CODED_SHADE, shadeOf[v]};
          } else {
            px[i] = {CODED_INDEX, v};
          }
        }
        if (!MakeCodedFrame(px.data(), pic.width, pic.height, static_cast<int>(x), static_cast<int>(y),
                            static_cast<int>(zoom), &frame)) {
          return fail("a row of the picture is too long for a run-coded frame");
        }
      }
      builds.back().source.sequences.back().frames.push_back(std::move(frame));
    } else {
      return fail("unknown statement '" + w[0] + "'");
    }
  }
  for (EntryBuild& b : builds) {
    FinishEntry(&b);
    entries->push_back(std::move(b.source));
  }
  return true;
}

}  // namespace

bool BuildImageBankFromSource(const std::string& path, std::vector<u8>* bytes, std::string* error,
                              const ImbPainter& painter) {
  std::vector<ImageEntrySource> entries;
  if (!ReadSource(path, painter, &entries, error)) return false;
  if (!EncodeImageBank(entries, bytes, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

namespace {

int Build(int argc, char** argv) {
  if (argc != 2) return ToolError("imb build needs OUT.imb and SOURCE");
  std::string error;
  std::vector<u8> bytes;
  if (!BuildImageBankFromSource(argv[1], &bytes, &error)) return ToolError("%s", error.c_str());
  if (!WriteWholeFile(argv[0], bytes.data(), bytes.size())) return ToolError("cannot write '%s'", argv[0]);
  return 0;
}

void ShowFrame(int index, const Surface& f) {
  printf("    frame %d: %s %s%s zoom %d box (%d,%d) %dx%d, %u bytes\n", index, f.kind == SURF_RAW ? "raw" : "coded",
         (f.flags & SURF_8BIT) ? "8-bit" : "16-bit", (f.kind == SURF_RAW && (f.flags & SURF_KEY_ZERO)) ? " key0" : "",
         f.zoom, f.xOffset, f.yOffset, f.width, f.height, f.dataSize);
}

void ShowBank(const char* name, ImageBank* bank) {
  printf("bank %s: %d images\n", name, bank->entryCount);
  for (int e = 0; e < bank->entryCount; ++e) {
    ImageEntry* entry = bank->GetEntry(e);
    printf("image %d: layers%s%s palette %d, %d sequences\n", e, (entry->flags & LAYER_BASE) ? " 0" : "",
           (entry->flags & LAYER_TOP) ? " 1" : "", entry->paletteNumber, entry->sequenceCount);
    ImageBox box;
    GetImageBounds(&box, entry, 0);
    printf("  bounds (%d,%d) %dx%d\n", box.x, box.y, box.width, box.height);
    for (int l = 0; l < IMAGE_LAYERS; ++l) {
      if (!(entry->flags & (1 << l))) continue;
      printf("  layer %d sequences by zoom:", l);
      for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) printf(" %d", entry->sequenceIndex[z][l]);
      printf("\n");
    }
    for (int s = 0; s < entry->sequenceCount; ++s) {
      const ImageSequence& seq = entry->sequences[s];
      printf("  sequence %d: %d frames, ", s, seq.frameCount);
      if (seq.tickCount > 1) {
        printf("ticks");
        for (int t = 0; t < seq.tickCount; ++t) printf(" %d", seq.ticks[t]);
        printf("\n");
      } else {
        printf("no tick table\n");
      }
      for (int f = 0; f < seq.frameCount; ++f) ShowFrame(f, seq.frames[f]);
    }
  }
}

int Show(int argc, char** argv) {
  if (argc != 1 && argc != 2) return ToolError("imb show needs FILE.imb, or PACK.pk2 and NAME");
  std::vector<u8> bytes;
  std::string error;
  if (!ReadToolItemBytes(argc, argv, kMaxFileSize, &bytes, &error)) return ToolError("%s", error.c_str());
  const char* name = argv[argc - 1];
  char fault[256] = "";
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), fault, sizeof fault));
  if (!bank) return ToolError("%s is not a valid image bank: %s", name, fault);
  ShowBank(name, bank.get());
  return 0;
}

// The box of the pixels an 8-bit frame paints (clear runs, key-0 pixels,
// shade and alpha runs left out), in the image's coordinates; false when it
// paints none.
bool PaintedBox(const Surface& f, ImageBox* box) {
  if (!(f.flags & SURF_8BIT) || f.width <= 0 || f.height <= 0) return false;
  Surface canvas = {};
  if (!InitSurface(&canvas, SURF_RAW, f.width, f.height, 1)) return false;
  u8* pixels = static_cast<u8*>(canvas.pixels);
  memset(pixels, 0, static_cast<size_t>(f.width) * f.height);
  u8 painted[256];
  memset(painted, 1, sizeof painted);
  // The blitters place the frame by its offset: drawn at minus it, it fills the canvas.
  if (f.kind == SURF_RAW) BlitRaw8(&f, &canvas, -f.xOffset, -f.yOffset, 1, 0, 0, f.width - 1, f.height - 1, painted);
  else BlitCoded8(&f, &canvas, -f.xOffset, -f.yOffset, 1, 0, 0, f.width - 1, f.height - 1, painted, ALPHA_NONE);
  int left = f.width, top = f.height, right = -1, bottom = -1;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (pixels[static_cast<size_t>(y) * f.width + x]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  FreeSurfacePixels(&canvas);
  if (right < 0) return false;
  *box = {f.xOffset + left, f.yOffset + top, right - left + 1, bottom - top + 1};
  return true;
}

// "imb drawn": for each image, the box its first frame at zoom 0 paints.
int Drawn(int argc, char** argv) {
  if (argc != 1 && argc != 2) return ToolError("imb drawn needs FILE.imb, or PACK.pk2 and NAME");
  std::vector<u8> bytes;
  std::string error;
  if (!ReadToolItemBytes(argc, argv, kMaxFileSize, &bytes, &error)) return ToolError("%s", error.c_str());
  char fault[256] = "";
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), fault, sizeof fault));
  if (!bank) return ToolError("%s is not a valid image bank: %s", argv[argc - 1], fault);
  for (int e = 0; e < bank->entryCount; ++e) {
    ImageEntry* entry = bank->GetEntry(e);
    const Surface* frame = nullptr;
    for (int l = 0; l < IMAGE_LAYERS && !frame; ++l)
      if (entry->flags & (1 << l)) frame = GetImageFrame(entry, 0, l, 0);
    ImageBox box;
    if (frame && PaintedBox(*frame, &box)) printf("image %d painted (%d,%d) %dx%d\n", e, box.x, box.y, box.width, box.height);
    else printf("image %d painted nothing\n", e);
  }
  return 0;
}

constexpr const char* kImbUsage =
    "imb build OUT.imb SOURCE | imb show FILE.imb | imb show PACK.pk2 NAME | imb drawn FILE.imb | imb drawn PACK.pk2 NAME";

int RunImb(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "build")) return Build(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "show")) return Show(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "drawn")) return Drawn(argc - 2, argv + 2);
  return ToolError("usage: fvntool %s", kImbUsage);
}

}  // namespace

FVNTOOL_COMMAND(imb, kImbUsage, RunImb);
