// The frame step: what the program does whenever no input waits. It turns
// real time into 100 ms animation ticks and game minutes, advances the
// clock, finds the animated images whose frame changed, refreshes the map
// views, the info panel and the status line, keeps the frame-rate strip
// and plays the timed ambient sounds. It decides how fast the game runs,
// when the clock stands still (a dialog open in single play, a redraw
// hold), and how a client keeps pace with the host's time grants.
#pragma once

#include "engine/frame_pacing.h"  // the hooks that run it and the pacing state others set
#include "fvn_types.h"

class Control;

// Re-entry guard of ProcessElapsedTime (a dialog opened inside the clock).
extern i32 gStepRunning;
// Accumulated step milliseconds and the start of the current animation tick.
extern i32 gTickAccumMs;
extern i32 gTickBaseMs;

// One frame step; the main loop runs it for every MSG_NONE, modal loops on every message.
void GameStep();
// The body of a step: ms of real time; keepClock nonzero leaves the clock where it is.
void ProcessElapsedTime(i32 ms, i32 keepClock);
// A forced step when the whole main map view awaits repainting, else only
// the panel movie and the screen; in single play then holds the clock holdMs.
void StepForRedraw(i32 holdMs);
// Every tenth call: the frames per second and step rate into the debug strip
// (when the preference asks for it) and one slot of the rings.
void UpdateFrameRate();
// The main screen's info panel: the followed train, the panel movie, the
// fall-back to the resting page, the small map view on its object.
void UpdateInfoPanelView();
// Centres the map view control on a cell (x not -1), else a station, else a
// train, else the middle of the map.
void CentreViewOnObject(Control* mapView, i32 trainId, i32 stationId, i32 x, i32 y);
// At most once a second: maybe one timed ambient sound for the screen shown.
void PlayAmbientSounds();
// After a screen change no ambient sound plays for 35 s.
void ResetAmbientSoundTimer();
