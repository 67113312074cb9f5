// The info panel of the in-game screen: the lower right corner of
// "mainwin.win", from (766, 497) to (1003, 711), showing one page at a time.
//
// Each page is one control group of the layout; SetInfoPanelMode (declared
// with the panel's state in screen_services.h) hides the others:
//   -1      nothing
//   0       the resting page (group 275); 4 and 5 are taken as 0
//   1       a movie (group 273: the movie player 251), when the preferences allow
//   2, 3    a train or a station in the small map view 254 (group 271, with
//           its caption 355 and the lock 270)
//   6       the trip report of the message history's shown entry (group 272:
//           picture 265 drawn by DrawDeliveryReportPanel)
//   7       a company message (group 272, DrawMessagePanel), with the logo of
//           its company or the portrait of the player it is about
// The message history (sim/message_history.h) copies the entry it shows into
// gPanelTripReport or gPanelMessage before switching. The game state keeps
// the lock (InfoPanelPinned: while set nothing switches) and the train or
// station last shown; the frame step (UpdateInfoPanelView) falls back to the
// resting page some seconds after gInfoPanelTime and keeps the small view on
// its object.
//
// The panel holds at most one image bank of its own: the logo or portrait of
// the company message it shows, released whenever it leaves that message.
// Without the window manager (the headless runner) the panel keeps its state
// and loads no bank.
#pragma once

#include "fvn_types.h"
#include "screens/screen_services.h"

struct TripReport;
struct CompanyMessage;

enum : i32 {
  INFO_PANEL_LEFT = 766,
  INFO_PANEL_TOP = 497,
  INFO_PANEL_RIGHT = 1003,
  INFO_PANEL_BOTTOM = 711,
};

// Returns the panel to its resting page when it plays movie n.
void StopPanelMovie(i32 movie);
// Draw callback of picture 265 in mode 7: the panel's base, the message's
// logo or portrait and its text.
void DrawMessagePanel(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height, i32 v8);

// The marked-up text DrawDeliveryReportPanel draws for a report, into out
// (capacity bytes, always terminated): the train, the two stations, unless
// the scenario hides money the cargo lines, the revenue and, for a share
// below 0.99 or a deduction, what is kept back and what remains.
void FormatDeliveryReport(const TripReport& report, char* out, i32 capacity);
// The player whose portrait a company message shows: the player of a
// computer player's share trade (value 1) when the message names no company
// and the player exists; 0 otherwise.
i32 GetMessagePlayer(const CompanyMessage& message);
// The portrait bank the panel shows for a portrait number: "brplyr%02d.imb"
// of the highest number from `portrait` down to 1 that the data packs hold,
// into out (at least 16 bytes); false, with out empty, when there is none or
// the portrait lies outside 1..40.
bool FindPanelPortraitBank(i32 portrait, char* out, i32 outSize);
