// fvntool hiscore: the high-score tables as the game reads them, and a result
// ranked into them; fvntool chart: the round range the charts choose for a
// value range, and a chart drawn into a picture.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/pcx.h"
#include "engine/surface.h"
#include "engine/tarn/tarn.h"
#include "screens/chart.h"
#include "screens/high_scores.h"
#include "tools/fvntool/fvntool.h"

namespace {

// Runs two commands from parsed arguments to printed text. The score command either reads one
// table file through a descriptor or sets up the game's folders first and then lets the game's own
// code load or insert. The chart command prints a chosen range, or collects its options into
// parallel lists of axes and values and draws them on a surface in memory, which is then encoded
// as PCX and written. Arguments are checked before the data set is opened, and the surface, font,
// texts and packs are released before the file is written.
constexpr char kHiscoreUsage[] =
    "usage: fvntool hiscore list [FILE] | fvntool hiscore insert TABLE NAME SECOND B C D E F";
// The option list is repeated in the chart command's help text at the end, so a change to
// DrawChartPicture's options has to be made in both.
constexpr char kChartUsage[] =
    "usage: fvntool chart scale MIN MAX | fvntool chart draw OUT.pcx --size WxH --series AXIS:V,V,... "
    "[--series ...] [--ratio R] [--years FIRST,STEP,COUNT]";

// The folders the game searches: the preferences folder under HOME and the
// install folder FVN_DATA names, whose language file names the default rows.
void UseGameFolders() {
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_initpaths("/proc/self/exe");
  // With no install folder the texts are skipped and the command carries on without them.
  if (*tarn_installdir()) LoadDataSetTexts(tarn_installdir());
}

// Ranks are printed from 1 while the rows count from 0. The number columns come in the order b, f,
// c, d, e, so a reader has to go by the labels and not by the alphabet.
void PrintTables(const HighScoreTable& scores) {
  const char* names[2] = {"scenarios", "campaigns"};
  for (i32 t = 0; t < 2; ++t) {
    printf("%s %d\n", names[t], scores.count[t]);
    for (i32 r = 0; r < scores.count[t]; ++r) {
      const HighScoreEntry& e = scores.rows[t][r];
      printf("%d \"%s\" \"%s\" b=%d f=%d c=%d d=%d e=%d score=%d\n", r + 1, e.name, e.secondName, e.b, e.f, e.c, e.d,
             e.e, e.score);
    }
  }
}

// argv[0] is the command's own name, so "list FILE" has argc 3 and a full insert has 10: two
// words, the table, two names and five numbers. Any other count ends at the usage text.
int RunHiscore(int argc, char** argv) {
  const std::string what = argc >= 2 ? argv[1] : "";
  HighScoreTable scores;
  if (what == "list" && argc == 3) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe.
    const int fd = open(argv[2], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return ToolError("cannot open '%s': %s", argv[2], strerror(errno));
    ReadHighScoreFile(fd, &scores);
    close(fd);
    PrintTables(scores);
    return 0;
  }
  if (what == "list" && argc == 2) {
    UseGameFolders();
    LoadHighScores(&scores);
    PrintTables(scores);
    return 0;
  }
  if (what == "insert" && argc == 10) {
    long table = 0, v[5] = {};
    if (!ParseToolNumber(argv[2], 0, 1, &table)) return ToolError("TABLE is 0 (scenarios) or 1 (campaigns)");
    for (i32 k = 0; k < 5; ++k) {
      // The limits are those of i32, so the casts in the insert call below cannot change a value.
      if (!ParseToolNumber(argv[5 + k], INT32_MIN, INT32_MAX, &v[k])) return ToolError("'%s' is no number", argv[5 + k]);
    }
    // Reached only when every number has parsed, so a bad argument ends the command before the
    // game's folders are set up.
    UseGameFolders();
    const int place = InsertHighScore(nullptr, static_cast<i32>(table), argv[3], argv[4], static_cast<i32>(v[0]),
                                      static_cast<i32>(v[1]), static_cast<i32>(v[2]), static_cast<i32>(v[3]),
                                      static_cast<i32>(v[4]));
    // The exit status is 0 even for place 0; a script has to read the printed number to learn
    // whether the result was entered.
    printf("place %d\n", place);
    return 0;
  }
  return ToolError("%s", kHiscoreUsage);
}

// A single-precision number as strtof reads it, infinities and NaN included.
bool ParseValue(const std::string& text, f32* out) {
  // strtof reads an empty text as 0 with nothing left over, so without this test "3,,5" would pass
  // as 3, 0, 5.
  if (text.empty()) return false;
  char* end = nullptr;
  const f32 v = strtof(text.c_str(), &end);
  // Anything left after the number refuses the text: "1.5x" stops at the x.
  if (*end) return false;
  *out = v;
  return true;
}

// "AXIS:V,V,...": the axis 0, 1 or 2 and the values.
bool ParseSeries(const std::string& text, i32* axis, std::vector<f32>* values) {
  const size_t colon = text.find(':');
  long a = 0;
  // The axis is checked before any value is read. For "2:10,20" the colon is at 1, the axis is 2
  // and the values start at 3.
  if (colon == std::string::npos || !ParseToolNumber(text.substr(0, colon), 0, 2, &a)) return false;
  *axis = static_cast<i32>(a);
  size_t at = colon + 1;
  for (;;) {
    const size_t comma = text.find(',', at);
    f32 v = 0;
    // Each piece must be a number, so "1:" and "1:5," both fail on an empty last piece, and a
    // series that parses has at least one value. After a failure the values read so far stay in
    // the list.
    if (!ParseValue(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at), &v)) return false;
    values->push_back(v);
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

// Options are read as name and value pairs from argv[3] on. A repeated --size, --ratio or --years
// replaces the earlier one, while each --series adds another line to the chart.
int DrawChartPicture(int argc, char** argv) {
  if (argc < 3) return ToolError("%s", kChartUsage);
  const char* out = argv[2];
  // Width 0 means that no --size was given; ParsePair accepts nothing below 1, so the two cannot
  // be confused.
  long width = 0, height = 0, years[3] = {0, 1, 0};
  f32 ratio = 0;
  std::vector<i32> axes;
  std::vector<std::vector<f32>> values;
  for (int i = 3; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return ToolError("%s needs a value", name.c_str());
    const char* value = argv[i + 1];
    // Stays false for an unknown option name, which is then reported as a bad option below.
    bool ok = false;
    if (name == "--size") {
      ok = ParsePair(value, 'x', 1, 4096, &width, &height);
    } else if (name == "--series") {
      i32 axis = 0;
      // The new list is filled in place, and its axis is pushed right after it, so axes[k] and
      // values[k] describe the same series.
      values.emplace_back();
      ok = ParseSeries(value, &axis, &values.back());
      axes.push_back(axis);
    } else if (name == "--ratio") {
      // ParseValue lets infinities and NaN through, so the ratio needs its own test.
      ok = ParseValue(value, &ratio) && std::isfinite(ratio);
    } else if (name == "--years") {
      long step = 0;
      const char* comma = strchr(value, ',');
      // "1900,5,20" is cut at the first comma: 1900 is the first year, and ParsePair splits the
      // rest into step 5 and count 20. A fourth number would stay in the count's text and fail
      // there.
      ok = comma && ParseToolNumber(std::string(value, comma), -100000, 100000, &years[0]) &&
           ParsePair(comma + 1, ',', 0, 100000, &step, &years[2]);
      years[1] = step;
    }
    if (!ok) return ToolError("bad %s '%s'\n%s", name.c_str(), value, kChartUsage);
  }
  if (width == 0) return ToolError("no --size\n%s", kChartUsage);
  const char* data = OpenRenderDataSet();
  if (!data) return 1;
  gEightBitMode = 0;
  // The masks give 5 bits to red, 6 to green and 5 to blue. They are set before any colour or
  // surface is made.
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  LoadDataSetTexts(data);
  // Line colours in the order of the series: red, blue, green, amber, violet.
  const u16 colours[] = {RgbToPixel(31, 4, 4), RgbToPixel(6, 12, 31), RgbToPixel(4, 26, 6), RgbToPixel(31, 22, 2),
                         RgbToPixel(22, 6, 28)};
  std::vector<ChartSeries> series;
  for (size_t k = 0; k < values.size(); ++k) {
    // Each series points into values[k], so values must not change until DrawChart has returned.
    // The five colours repeat: the sixth series is red again.
    series.push_back({static_cast<i32>(values[k].size()), colours[k % 5], 0, axes[k], values[k].data()});
  }
  Surface target = {};
  InitSurface(&target, SURF_RAW, static_cast<i32>(width), static_cast<i32>(height), 0);
  // A pale paper ground.
  const u16 paper = RgbToPixel(29, 28, 25);
  u16* px = static_cast<u16*>(target.pixels);
  // Fills the picture as one run of width times height pixels, which relies on rows that follow
  // each other without padding.
  for (long k = 0; k < width * height; ++k) px[k] = paper;
  Font* font = AcquireFont(2);
  // A margin for the labels that stand above the top tick and beside the end ticks.
  const i32 marginX = 16, marginTop = 14;
  // A 640 by 400 picture gives the chart 608 by 386 at (16, 14): the side margin is taken off
  // twice, the top one once, and none is kept at the bottom.
  const ChartPlot plot = DrawChart(&target, marginX, marginTop, static_cast<i32>(width) - 2 * marginX,
                                   static_cast<i32>(height) - marginTop,
                                   static_cast<i32>(series.size()), series.data(), font, "00000", "",
                                   static_cast<i32>(years[0]), static_cast<i32>(years[1]), static_cast<i32>(years[2]),
                                   ratio, CHART_FORMAT_NUMBER, CHART_FORMAT_NUMBER);
  if (font) ReleaseResource(font);
  // Has to come before FreeSurfacePixels, since it reads the surface's pixels.
  const std::vector<u8> bytes = EncodePcx(target.pixels, 1, 0, 0, static_cast<int>(width), static_cast<int>(height));
  FreeSurfacePixels(&target);
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
  CloseDataPacks();
  // An empty encoding is reported like a failed write. Everything acquired above is already
  // released, so this return needs no clean-up.
  if (bytes.empty() || !WriteWholeFile(out, bytes.data(), bytes.size())) return ToolError("cannot write '%s'", out);
  printf("plot %d %d %d %d\n", plot.left, plot.top, plot.width, plot.height);
  return 0;
}

int RunChart(int argc, char** argv) {
  const std::string what = argc >= 2 ? argv[1] : "";
  if (what == "scale" && argc == 4) {
    f32 min = 0, max = 0;
    if (!ParseValue(argv[2], &min) || !ParseValue(argv[3], &max)) return ToolError("%s", kChartUsage);
    i32 intervals = 0;
    // Both limits go in by pointer, and the range printed below is what the call leaves in them.
    ChooseChartScale(&min, &max, &intervals);
    // Adding 0 shows a negative zero as 0.
    printf("range %g %g intervals %d\n", static_cast<double>(min + 0.0f), static_cast<double>(max + 0.0f), intervals);
    return 0;
  }
  // The arguments are passed on unshifted, so DrawChartPicture finds the output name in argv[2].
  if (what == "draw") return DrawChartPicture(argc, argv);
  return ToolError("%s", kChartUsage);
}

}  // namespace

FVNTOOL_COMMAND(hiscore,
                "hiscore list [FILE]   both high-score tables (without FILE as the game finds them under HOME and "
                "FVN_DATA, the default file made when there is none); hiscore insert TABLE NAME SECOND B C D E F   "
                "ranks a result into table 0 (scenarios) or 1 (campaigns) and prints its place, 0 when not entered",
                RunHiscore);
FVNTOOL_COMMAND(chart,
                "chart scale MIN MAX   the round range a chart chooses; chart draw OUT.pcx --size WxH --series "
                "AXIS:V,V,... [--series ...] [--ratio R] [--years FIRST,STEP,COUNT]   a chart drawn into a 16-bit "
                "picture (12343 a missing value), printing its plot area",
                RunChart);
