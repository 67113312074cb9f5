// fvntool win: ".win" window layouts from their text sources (data/layouts),
// printed back in the same form, and the game's text-patch table made from
// all sources.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/file_slot.h"
#include "game/game_main.h"
#include "engine/input_queue.h"
#include "engine/platform.h"
#include "engine/tarn/tarn.h"
#include "engine/tarn/tarn_x11.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "gui/layout_file.h"
#include "gui/layout_source.h"
#include "tools/fvntool/fvntool.h"

namespace {

constexpr size_t kMaxLayoutSize = LAYOUT_MAX_BYTES;
constexpr const char* kViewUsage = "win view NAME [--at X,Y] [--send TYPE,ID,A,B]... [--item ID,TEXT[,VALUE]]...";

// Patch rows the game keeps whatever the sources hold (layouts whose sources
// are not in the project yet).
const TextPatch kKeptPatches[] = {
    {25, PATCH_CAPTION, 3135, 1674}, {25, PATCH_STATUS, 3135, 1675}};

bool ReadText(const std::string& path, std::string* text, std::string* error) {
  size_t size = 0;
  u8* data = ReadWholeFile(path.c_str(), kMaxLayoutSize, &size);
  if (!data) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  text->assign(reinterpret_cast<char*>(data), size);
  free(data);
  return true;
}

int Build(int argc, char** argv) {
  if (argc != 2) return ToolError("win build needs SOURCE and OUT.win");
  std::string text, error;
  if (!ReadText(argv[0], &text, &error)) return ToolError("%s", error.c_str());
  LayoutSource source;
  if (!CompileLayoutSource(text, &source, &error)) return ToolError("%s: %s", argv[0], error.c_str());
  std::vector<u8> bytes = EncodeLayout(source.file);
  if (!WriteWholeFile(argv[1], bytes.data(), bytes.size())) return ToolError("cannot write '%s'", argv[1]);
  return 0;
}

int Show(int argc, char** argv) {
  if (argc != 1 && argc != 2) return ToolError("win show needs FILE.win, or PACK.pk2 and NAME");
  std::vector<u8> bytes;
  std::string error;
  if (!ReadToolItemBytes(argc, argv, kMaxLayoutSize, &bytes, &error)) return ToolError("%s", error.c_str());
  std::string name = argv[argc - 1];
  if (argc == 1 && name.rfind('/') != std::string::npos) name = name.substr(name.rfind('/') + 1);
  LayoutFile layout;
  if (!ParseLayout(bytes.data(), bytes.size(), &layout, &error)) {
    return ToolError("%s is not a valid layout: %s", argv[argc - 1], error.c_str());
  }
  fputs(PrintLayoutSource(name, layout).c_str(), stdout);
  return 0;
}

// Every "*.txt" of the folder, in name order.
bool ListSources(const std::string& folder, std::vector<std::string>* paths, std::string* error) {
  DIR* d = opendir(folder.c_str());
  if (!d) {
    *error = "cannot read the folder '" + folder + "'";
    return false;
  }
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".txt") == 0) paths->push_back(folder + "/" + n);
  }
  closedir(d);
  std::sort(paths->begin(), paths->end());
  return true;
}

int Patches(int argc, char** argv) {
  if (argc != 1 && argc != 2) return ToolError("win patches needs the layouts folder (and OUT.cpp)");
  std::vector<std::string> paths;
  std::string error;
  if (!ListSources(argv[0], &paths, &error)) return ToolError("%s", error.c_str());
  std::vector<TextPatch> rows;
  std::set<std::tuple<int, int, int>> seen;
  auto add = [&](const TextPatch& row) {
    if (seen.insert({row.layoutIndex, row.kind, row.controlId}).second) rows.push_back(row);
  };
  for (const std::string& path : paths) {
    std::string text;
    LayoutSource source;
    if (!ReadText(path, &text, &error)) return ToolError("%s", error.c_str());
    if (!CompileLayoutSource(text, &source, &error)) return ToolError("%s: %s", path.c_str(), error.c_str());
    i32 index = FindLayoutIndex(source.name.c_str(), nullptr);
    if (index < 0) {
      if (!source.patches.empty()) {
        return ToolError("%s: layout '%s' has text rows but no place in the layout-name table", path.c_str(),
                         source.name.c_str());
      }
      continue;
    }
    for (const LayoutPatchRow& p : source.patches) {
      add(TextPatch{static_cast<u8>(index), p.kind, p.controlId, p.textNumber});
    }
  }
  for (const TextPatch& row : kKeptPatches) add(row);
  std::string out =
      "// Made by \"fvntool win patches data/layouts\" from the project's layout\n"
      "// sources; do not edit. Rows: layout index, kind (0 caption, 1 status text),\n"
      "// control id, language text number.\n"
      "#include \"gui/layout_file.h\"\n\n"
      "const TextPatch gTextPatches[] = {\n";
  for (const TextPatch& row : rows) {
    out += "    {" + std::to_string(row.layoutIndex) + ", " + std::to_string(row.kind) + ", " +
           std::to_string(row.controlId) + ", " + std::to_string(row.textNumber) + "},\n";
  }
  out += "};\nconst u32 gTextPatchCount = sizeof gTextPatches / sizeof gTextPatches[0];\n";
  if (argc == 1) {
    fputs(out.c_str(), stdout);
    return 0;
  }
  if (!WriteWholeFile(argv[1], out.data(), out.size())) return ToolError("cannot write '%s'", argv[1]);
  return 0;
}

// "A,B,..." split at commas; the last part keeps any further commas when
// `parts` is reached (a text may hold them).
std::vector<std::string> SplitArgs(const char* text, size_t parts) {
  std::vector<std::string> out;
  std::string rest = text;
  while (out.size() + 1 < parts) {
    size_t comma = rest.find(',');
    if (comma == std::string::npos) break;
    out.push_back(rest.substr(0, comma));
    rest = rest.substr(comma + 1);
  }
  out.push_back(rest);
  return out;
}

bool ParseInt(const std::string& text, i32* out) {
  char* end = nullptr;
  errno = 0;
  long v = strtol(text.c_str(), &end, 0);
  if (text.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<i32>(v);
  return true;
}

const char* ResultName(i32 type) {
  switch (type) {
    case MSG_END_MODAL: return "MSG_END_MODAL";
    case MSG_COMMAND: return "MSG_COMMAND";
    case MSG_CLICK: return "MSG_CLICK";
    case MSG_ITEM_CLICK: return "MSG_ITEM_CLICK";
    default: return nullptr;
  }
}

// A request to the layout's controls: numbers, or a text where a value is not one.
struct ViewRequest {
  i32 type = 0, id = 0;
  std::string a, b;
  bool textA = false;  // a is a text even when it reads as a number
};

intptr_t RequestValue(const std::string& text) {
  i32 v;
  return ParseInt(text, &v) ? v : reinterpret_cast<intptr_t>(text.c_str());
}

// Shows a layout on the data set as the game would and prints every result
// message that leaves its window, until the game window is closed.
int View(int argc, char** argv) {
  if (argc < 1) return ToolError("win view needs NAME");
  const char* name = argv[0];
  i32 x = 0, y = 0;
  std::vector<ViewRequest> requests;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (i + 1 >= argc) return ToolError("win view: %s needs a value", argv[i]);
    const char* value = argv[++i];
    if (option == "--at") {
      std::vector<std::string> v = SplitArgs(value, 2);
      if (v.size() != 2 || !ParseInt(v[0], &x) || !ParseInt(v[1], &y)) return ToolError("win view: bad --at '%s'", value);
    } else if (option == "--send") {
      std::vector<std::string> v = SplitArgs(value, 4);
      ViewRequest r;
      if (v.size() < 2 || !ParseInt(v[0], &r.type) || !ParseInt(v[1], &r.id)) {
        return ToolError("win view: bad --send '%s' (TYPE,ID,A,B)", value);
      }
      r.a = v.size() > 2 ? v[2] : "0";
      r.b = v.size() > 3 ? v[3] : "0";
      requests.push_back(r);
    } else if (option == "--item") {
      std::vector<std::string> v = SplitArgs(value, 3);
      ViewRequest r;
      r.type = MSG_ADD_ITEM;
      if (v.size() < 2 || !ParseInt(v[0], &r.id)) return ToolError("win view: bad --item '%s' (ID,TEXT[,VALUE])", value);
      r.a = v[1];
      r.b = v.size() > 2 ? v[2] : "0";
      r.textA = true;
      requests.push_back(r);
    } else {
      return ToolError("win view: unknown option '%s'", argv[i - 1]);
    }
  }

  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  tarn_registeroptions();
  // A preview runs in a window and needs no disc.
  char windowed[] = "--windowed", noCd[] = "--nocdrom";
  char* toolArgs[] = {argv[0], windowed, noCd, nullptr};
  tarn_init(3, toolArgs, "");
  if (SDL_Init(SDL_INIT_VIDEO) < 0) return ToolError("cannot start the display: %s", SDL_GetError());
  SDL_EnableUNICODE(1);
  tarn_installclipboardfilter();
  GameInit();
  if (!PackItemExists(name)) {
    GameShutdown();
    return ToolError("win view: the data set has no layout '%s'", name);
  }
  Window* window = new Window(x, y, name);
  const u32 serial = window->serial;
  ShowWindow(window, 1, 1, 0);
  gScreenUpdateLock = 0;
  UpdateScreen(1, 1);
  // The requests come to a window on the screen (a movie draws over it);
  // what they change is repainted, nothing else.
  for (const ViewRequest& r : requests) {
    intptr_t a = r.textA ? reinterpret_cast<intptr_t>(r.a.c_str()) : RequestValue(r.a);
    window->Send(r.type, r.id, a, RequestValue(r.b));
  }
  UpdateScreen(1, 0);
  // The pointer as the game shows it once its splash is over.
  if (gMousePointer) {
    gMousePointer->Show(0);
    gMousePointer->SetShape(POINTER_ARROW);
  }
  printf("shown %s at %d,%d size %dx%d\n", name, window->rec.x, window->rec.y, window->rec.width, window->rec.height);
  fflush(stdout);
  // The main loop's pass, without a screen behind the window.
  while (Window::IsAlive(window, serial) && window->shown) {
    PumpInput();
    InputEvent msg;
    GetGuiMessage(&msg);
    // MSG_NONE goes round too, as the main loop routes it: hot spots repeat on it.
    if (DispatchGuiMessage(&msg) && ResultName(msg.type)) {
      printf("%s id=%d a=%ld b=%ld c=%d\n", ResultName(msg.type), msg.id, static_cast<long>(msg.a),
             static_cast<long>(msg.b), msg.c);
      fflush(stdout);
    }
    FlushPendingRedraw();
    if (gIdleHook) gIdleHook();
    if (msg.type == MSG_NONE) PlatformDelay(5);
  }
  if (Window::IsAlive(window, serial)) {
    CloseWindow(window);
    delete window;
  }
  GameShutdown();
  return 0;
}

int RunWin(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "view")) return View(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "build")) return Build(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "show")) return Show(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "patches")) return Patches(argc - 2, argv + 2);
  return ToolError("usage: fvntool win build SOURCE OUT.win | win show FILE.win | win show PACK.pk2 NAME | "
                   "win patches LAYOUTDIR [OUT.cpp] | %s", kViewUsage);
}

}  // namespace

FVNTOOL_COMMAND(win,
                "win build SOURCE OUT.win | win show FILE.win | win show PACK.pk2 NAME | win patches LAYOUTDIR [OUT.cpp] "
                "| win view NAME [--at X,Y] [--send TYPE,ID,A,B]... [--item ID,TEXT[,VALUE]]...",
                RunWin);
