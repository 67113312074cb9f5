// The frame step: game-time pacing, ambient sounds and the command queue.
#pragma once

// One frame step; the main loop runs it for every MSG_NONE.
void GameStep();
