// fvntool text: the texts of a language file as the game loads them.
#include <cstdio>
#include <cstdlib>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/strings.h"
#include "tools/fvntool/fvntool.h"

static int RunText(int argc, char** argv) {
  if (argc < 3) return ToolError("usage: fvntool text LNGFILE N...");
  for (int i = 2; i < argc; ++i) {
    i32 number = 0;
    if (!ParseInteger(argv[i], &number) || IsBlankString(argv[i])) return ToolError("not a text number: '%s'", argv[i]);
  }
  size_t size = 0;
  u8* data = ReadWholeFileThroughZlib(argv[1], &size);
  if (!data) return ToolError("cannot read language file '%s'", argv[1]);
  UnloadLanguage();
  gStringTable = ParseLanguageText(data, size);
  free(data);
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
