// The error exit at the bottom of the engine: the one way the program ends.
//
// Every module may call FatalExit; this module calls nothing above the string
// helpers. The message heading and the cannot-open text are language texts,
// reached through gFatalTextHook, which the language module installs when it
// loads; without it the built-in English forms are used. The game's shutdown
// runs through gExitHook, which the modules that start set to their stop.
#pragma once

#include "fvn_types.h"

typedef void (*EngineHook)();
// The text of a language text number; never null (GetText's shape).
typedef const char* (*FatalTextHook)(i32 number);

extern EngineHook gExitHook;          // called once by FatalExit before the process ends
extern FatalTextHook gFatalTextHook;  // null: the built-in texts below
extern i32 gInFatalExit;              // set for good by the first FatalExit

enum : i32 {
  TEXT_FATAL_ERROR = 2938,  // heading of the fatal line
  TEXT_CANNOT_OPEN = 2939,  // "%1" is the path
  TEXT_NO_LANGUAGE_DATA = 4602,  // "%1" the folder searched: follows 2939 when the language file is missing
  // No X display, told before the language file is read: DISPLAY unset, or
  // "%1" the DISPLAY where no X server answers.
  TEXT_NO_DISPLAY_SET = 4909,
  TEXT_NO_DISPLAY_ANSWERS = 4910,
};

// The built-in English form of the texts above; null for any other number.
const char* FatalBuiltinText(i32 number);

// Ends the program. With a text: one line "<text 2938>: <text>" on stdout
// (the text cut to 767 characters), the exit hook, status 1. Without
// (quitting): the exit hook, status 0. A nested call made while the exit
// hook runs returns to its caller.
void FatalExit(const char* text);
// FatalExit with text 2939 filled with the path.
void FatalCannotOpen(const char* path);
