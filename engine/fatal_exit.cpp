/*
 * Ends the process with an optional message, the exit hook and a status. Texts come from the
 * language hook when it yields one, else from the built-in table, so errors can be told before a
 * language is loaded. FatalCannotOpen fills in its message and hands it to FatalExit.
 */
#include "engine/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

#include "engine/strings.h"

EngineHook gExitHook = nullptr;
FatalTextHook gFatalTextHook = nullptr;
i32 gInFatalExit = 0;

const char* FatalBuiltinText(i32 number) {
  switch (number) {
    case TEXT_FATAL_ERROR: return "Fatal Error";
    case TEXT_CANNOT_OPEN: return "Could not open file '%1'";
    case TEXT_NO_LANGUAGE_DATA:
      return "The game data was not found: no default2.lng in '%1'. Set FVN_DATA to the folder that holds the game "
             "data.";
    case TEXT_NO_DISPLAY_SET:
      return "No display could be opened: DISPLAY is not set. The game runs under the X Window System: start it in "
             "an X session, or set DISPLAY to the X display to show it on.";
    case TEXT_NO_DISPLAY_ANSWERS:
      return "No display could be opened: no X server answers at DISPLAY '%1'. The game runs under the X Window "
             "System: start it in an X session, or set DISPLAY to a running X server.";
    default: return nullptr;
  }
}

static const char* FatalText(i32 number) {
  const char* text = gFatalTextHook ? gFatalTextHook(number) : nullptr;
  // An empty text from the hook counts as missing too.
  return text && *text ? text : FatalBuiltinText(number);
}

void FatalExit(const char* text) {
  // A failure inside the exit hook returns here, so the hook's remaining steps still run.
  if (gInFatalExit) return;
  gInFatalExit = 1;
  if (text) {
    // At most 767 characters of the message; a longer one is cut.
    printf("%s: %.767s\n", FatalText(TEXT_FATAL_ERROR), text);
    // Flushed before the hook, so the message is out even if the teardown crashes.
    fflush(stdout);
  }
  EngineHook hook = gExitHook;
  if (hook) hook();
  fflush(stdout);
  exit(text ? 1 : 0);
}

void FatalCannotOpen(const char* path) {
  char message[1024];
  FormatText(message, sizeof message, FatalText(TEXT_CANNOT_OPEN), path);
  FatalExit(message);
}
