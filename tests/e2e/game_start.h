// The start of the game for the end-to-end test programs: the port library,
// the display and GameInit as the game runs them, in a window without a CD,
// the screen unlocked and the arrow pointer shown.
#pragma once

// False, with a message on stderr, when the display does not start.
bool StartGameForTest(int argc, char** argv);
