// fvntool text: the texts of a language file as the game loads them.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "tools/fvntool/fvntool.h"

// Reads a plain or gzip file whole, as the game's file slots do; false when
// it cannot be read, is damaged or is larger than the game would read.
static bool ReadThroughZlib(const char* path, std::string* data) {
  gzFile gz = gzopen(path, "rb");
  if (!gz) return false;
  char chunk[65536];
  int n = 0;
  while ((n = gzread(gz, chunk, sizeof chunk)) > 0 && data->size() <= FILE_SLOT_MAX_READ) data->append(chunk, n);
  int errnum = Z_OK;
  gzerror(gz, &errnum);
  bool ok = n == 0 && errnum == Z_OK && data->size() <= FILE_SLOT_MAX_READ;
  return gzclose(gz) == Z_OK && ok;
}

static int RunText(int argc, char** argv) {
  if (argc < 3) return ToolError("usage: fvntool text LNGFILE N...");
  for (int i = 2; i < argc; ++i) {
    i32 number = 0;
    if (!ParseInteger(argv[i], &number) || IsBlankString(argv[i])) return ToolError("not a text number: '%s'", argv[i]);
  }
  std::string data;
  if (!ReadThroughZlib(argv[1], &data)) return ToolError("cannot read language file '%s'", argv[1]);
  UnloadLanguage();
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(data.data()), data.size());
  for (int i = 2; i < argc; ++i) {
    i32 number = 0;
    ParseInteger(argv[i], &number);
    // One text a line: a line feed inside a text is written back as the file's "\n".
    for (const char* p = GetText(number); *p; ++p) {
      if (*p == '\n') {
        fputs("\\n", stdout);
      } else {
        putchar(*p);
      }
    }
    putchar('\n');
  }
  UnloadLanguage();
  return 0;
}

FVNTOOL_COMMAND(text, "text LNGFILE N...   print texts N of a language file, one a line", RunText);
