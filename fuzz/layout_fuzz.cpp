// Window layouts: the fuzzer's bytes as a ".win" item. ParseLayout reads them
// in memory; then, as the game loads layouts, they go into a data pack and
// Window::Window builds a window from the item. A malformed layout is a fatal
// refusal (text 2935), which the harness turns into a return.
// Properties: both ways agree on whether the layout is valid (a layout naming
// a background bank is only parsed: the pack holds no banks); a valid layout
// writes back to bytes that read the same, and its text form compiles to a
// layout that prints the same text; the window takes the record's size at the given place.
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "gui/layout_file.h"
#include "gui/layout_source.h"
#include "gui/window.h"
#include "support/fuzz_support.h"

namespace {

const char kLayoutName[] = "fuzzed.win";

void WriteSeeds(const std::string& dir) {
  const char* sources[] = {
      "window \"a.win\" width 300 height 200 draggable 1\n"
      "control Picture 1 order -1 width 300 height 200 frame 2 imageFlags 3\n"
      "control Button 2 caption \"OK\" status \"Close\" x 5 hotKey1 Enter hotKey2 F1\n",
      "window \"b.win\"\ncontrol ListBox 3 listBank \"l.imb\" visibleRows 4\ncontrol ToggleButton 4 caption \"\"\n"
      "control EditField 5 maxLength 20\ncontrol ScrollBar 6 positionCount 9\ncontrol HotSpot 7 hotKey4 Esc\n"
      "control OverviewMap 8 areaWidth 1.5\ncontrol MoviePlayer 9 soundOn 1\ncontrol MapView 10 help \"map\"\n",
  };
  int n = 0;
  for (const char* text : sources) {
    LayoutSource s;
    std::string error;
    FUZZ_CHECK(CompileLayoutSource(text, &s, &error));
    std::vector<u8> bytes = EncodeLayout(s.file);
    FuzzWriteSeed(dir, "layout_" + std::to_string(n++), bytes.data(), bytes.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LayoutFile layout;
  std::string fault;
  bool valid = ParseLayout(data, size, &layout, &fault);
  FUZZ_CHECK(valid || !fault.empty());
  if (valid) {
    std::vector<u8> bytes = EncodeLayout(layout);
    LayoutFile again;
    FUZZ_CHECK(ParseLayout(bytes.data(), bytes.size(), &again, &fault));
    FUZZ_CHECK(EncodeLayout(again) == bytes);
    // Bytes the text form has no words for (unused slots) are dropped by it;
    // everything it prints comes back the same.
    std::string text = PrintLayoutSource(kLayoutName, layout);
    LayoutSource source;
    std::string error;
    FUZZ_CHECK(CompileLayoutSource(text, &source, &error));
    std::vector<u8> rebuilt = EncodeLayout(source.file);
    LayoutFile reread;
    FUZZ_CHECK(ParseLayout(rebuilt.data(), rebuilt.size(), &reread, &fault));
    FUZZ_CHECK(PrintLayoutSource(kLayoutName, reread) == text);
    if (layout.bank.present && !layout.bank.text.empty()) return 0;
  }

  // Controls of the built classes need the data set's fonts and banks, which
  // the fuzzed pack lacks: their fatal exit would end the real program
  // half-way through a window. A valid layout is built without them.
  std::vector<u8> packed(data, data + size);
  if (valid) {
    LayoutFile bare = layout;
    std::erase_if(bare.entries, [](const LayoutEntry& e) {
      return e.type == CTRL_BUTTON || e.type == CTRL_EDITFIELD || e.type == CTRL_PICTURE;
    });
    packed = EncodeLayout(bare);
  }
  DataPackItem items[] = {{PackNameHash(kLayoutName), packed.data(), static_cast<u32>(packed.size())}};
  std::string path = FuzzPrefsDir() + "/data/fuzzed.pk2";
  FUZZ_CHECK(WriteDataPackFile(path.c_str(), items, 1) == 1);
  OpenDataPacks();
  bool built = RunUntilFatalExit([&] {
    Window window(12, 34, kLayoutName);
    FUZZ_CHECK(window.rec.x == 12 && window.rec.originY == 34);
    FUZZ_CHECK(window.rec.currentWidth == layout.window.width);
  });
  FUZZ_CHECK(built == valid);
  CloseDataPacks();
  return 0;
}
