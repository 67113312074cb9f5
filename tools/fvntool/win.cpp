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

#include "engine/file_slot.h"
#include "gui/layout_file.h"
#include "gui/layout_source.h"
#include "tools/fvntool/fvntool.h"

namespace {

constexpr size_t kMaxLayoutSize = LAYOUT_MAX_BYTES;

// Patch rows the game keeps whatever the sources hold (layouts whose sources
// are not in the project yet).
const TextPatch kKeptPatches[] = {
    {25, PATCH_CAPTION, 3135, 1674}, {25, PATCH_STATUS, 3135, 1675}, {39, PATCH_CAPTION, 4801, 2619}};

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

int RunWin(int argc, char** argv) {
  if (argc >= 2 && !strcmp(argv[1], "build")) return Build(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "show")) return Show(argc - 2, argv + 2);
  if (argc >= 2 && !strcmp(argv[1], "patches")) return Patches(argc - 2, argv + 2);
  return ToolError("usage: fvntool win build SOURCE OUT.win | win show FILE.win | win show PACK.pk2 NAME | "
                   "win patches LAYOUTDIR [OUT.cpp]");
}

}  // namespace

FVNTOOL_COMMAND(win,
                "win build SOURCE OUT.win | win show FILE.win | win show PACK.pk2 NAME | win patches LAYOUTDIR [OUT.cpp]",
                RunWin);
