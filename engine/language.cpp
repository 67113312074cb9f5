#include "engine/language.h"

i32 gLanguage = 0;

// Without a loaded table only the texts needed to report a fatal error exist.
const char* GetText(i32 number) {
  switch (number) {
    case 2938: return "Fatal Error";
    case 2939: return "Could not open file '%1'";
    default: return "";
  }
}
