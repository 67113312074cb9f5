// The counter that quiets the game's idle hook: while it is above zero the
// hook returns at once. Long loads raise it around their work, and a status
// message around its own repaint, so that no input is taken meanwhile.
#pragma once

#include "fvn_types.h"

extern i32 gIdleSuspendCount;
