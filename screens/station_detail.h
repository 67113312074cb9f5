// The station detail screen (screen mode 2, "statndtl.win"): the station
// gSelectedStationId with its name (edited in place), a picture of it made
// of one layer per improvement it has, its cargo list, and the buttons to
// buy improvements and to step through the local company's stations.
//
// The improvement word holds the bought improvements and picture bits this
// screen derives from the station's track (TRAK1, TRAK2, ELEC1, ELEC2) and
// from the others (ROAD_, ROADB, TURNT, ELEC3); the fill writes them into the
// station record on the machine that shows it. They are blank improvement
// types, so the simulation reads the same on every machine.
//
// A station the local company has just built shows its size being bought:
// the executor of the build leaves its size bit in gPendingStationImprovement,
// the picture leaves those bits out until the next idle message, which plays
// the purchase with its dissolve.
#pragma once

#include <string>

#include "fvn_types.h"
#include "input_event.h"

struct Station;

enum : i32 {
  SD_NAME = 601,
  SD_BUY = 602,
  SD_BACKGROUND = 620,
  SD_FIRST_LAYER = 621,  // + improvement bit
  SD_TRAINS = 673,
  SD_COMPANY = 674,
  SD_PLAYER = 675,
  SD_PREVIOUS = 676,
  SD_NEXT = 677,
  SD_MAIN = 678,
  SD_LIST = 679,
  SD_CARGO = 680,
  SD_LAYER_COUNT = 30,
  SD_PICTURE_RIGHT = 1023,
  SD_PICTURE_BOTTOM = 568,
  SD_DISSOLVE_MS = 1000,
};

// The bits in the order their layers are created (the last on top).
extern const i32 kStationLayerOrder[SD_LAYER_COUNT];

// The picture bits of the station cell's track: TRAK1 always, TRAK2 on
// double track, ELEC1 on electrified track, ELEC2 on both.
i32 DeriveStationTrackBits(i32 word, bool electrified, bool doubleTrack);
// The word made consistent: ROAD_ with any of bits 5-9, ROADB with a hotel,
// TURNT (and ELEC3 on electrified track) with a roundhouse or engine shop,
// and only the largest of each group kept (station size, restaurant, hotel,
// telegraph under the telephone).
i32 NormaliseStationImprovements(i32 word, bool electrified);
// The layer bank of bit n for the building's picture style 0..5:
// "SD<letter><code>.imb".
std::string StationLayerBankName(i32 bit, i32 style);

// The screen's fill: nothing without the window; with a station the derived
// bits and the normalised word are written into it, the name shown in 601
// and the cargo list given to 680; then the picture is built.
void FillStationDetailWindow();
// Shows another station (refilled when it differs) and updates the screen.
void SetDetailStation(i32 station);
// Picture 620 from "sdmbkg<kind + 1>.imb", and layers 621 + n for the bits
// the picture shows.
void BuildStationBackground();
void BuildStationPictureLayers();
// Picture tools: each changes only what it names (n up to 25, style 0..5,
// variant 0..12) and only when the value changes, for the picture alone,
// then rebuilds it and updates the screen.
void AddStationImprovementBit(i32 n);
void RemoveStationImprovementBit(i32 n);
void SetStationPictureStyle(i32 style);
void SetStationBackgroundVariant(i32 variant);
// Invalidates the screen; with update, updates it.
void RefreshStationDetail(i32 update);
// The screen's message handler: 0 when it consumed the message.
int HandleStationDetailScreen(InputEvent* msg);
