// Player preferences and the preferences file "fvn_zqc.cfg".
//
// One Preferences record (gPreferences) that most subsystems read. It is saved
// together with the toolkit's GuiOptions, the rasteriser's RasterizerSettings
// and the engine's DisplaySettings: magic 9071 and the four records back to
// back, 711 bytes, little-endian. The record's bytes are a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED Preferences {
  i32 valid;              // 0: the file is written only when non-zero
  i32 detailPreset;       // 4: 1..5; 0 after a single detail option changed
  i32 detail8;            // 8: detail options of the map renderer
  i32 detail12;           // 12
  i32 farViewLimit;       // 16: also the animation level
  i32 detail20;           // 20
  i32 detail24;           // 24
  i32 detail28;           // 28
  i32 nearViewLimit;      // 32: also the vehicles level
  i32 detail36;           // 36
  i32 mainViewLayout;     // 40
  i32 detail44;           // 44
  i32 invalidateAfterViewChange;  // 48
  i32 colourFillLevel;    // 52: presets store 5
  i32 richGraphics;       // 56
  i32 option60;           // 60
  i32 option64;           // 64
  i32 toolHighlight;      // 68
  i32 showFrameRate;      // 72
  i32 networkOption76;    // 76
  i32 clockRunsUnderDialogs;  // 80
  i32 option84;           // 84
  i32 option88;           // 88: 0..2
  i32 buyTrainOption;     // 92
  i32 allImprovements;    // 96
  i32 electricTrack;      // 100
  i32 panelMovies;        // 104
  i32 editorUndo;         // 108
  i32 buildingImageSet;   // 112
  i32 improvementOption;  // 116
  i32 gradeLabels;        // 120: map tool state, cleared on every load
  i32 playIntro;          // 124
  char playerName[31];    // 128: profile sent to other players
  u16 portrait;           // 159: 1..40
  char biography[251];    // 161
  char sessionName[35];   // 412: last session name (at most 30 characters)
  i32 gradesOverride;     // 447
  i32 timedBoxes;         // 451
  i32 showTips;           // 455
  i32 nextTip;            // 459
  i32 showHints;          // 463
  i32 lastLogo;           // 467
  char lastCompanyName[31];  // 471
  u8 hintsShown[19];      // 502
  u8 unused521[10];       // 521
  u8 option531;           // 531
  i32 processorMhz;       // 532
  i32 slowMachine;        // 536
  i32 netTest540;         // 540
  i32 netTest544;         // 544
  i32 cashSound;          // 548
  i32 yearEndReport;      // 552: 0..2
  u8 unused556[4];        // 556
  i32 netTest560;         // 560
  i32 tutorialEventsDone; // 564
  u8 unused568[4];        // 568
  i32 autosave;           // 572
  u8 removeBankruptTrack; // 576
  u8 unused577[3];        // 577
  u8 fullScreen800;       // 580
  u8 pan800;              // 581
  u8 unused582;           // 582
  u8 forced800;           // 583
  u8 edgeScrolling;       // 584
  u8 unused585[26];       // 585
};
FVN_RECORD_SIZE(Preferences, 611);
FVN_FIELD_AT(Preferences, playIntro, 124);
FVN_FIELD_AT(Preferences, playerName, 128);
FVN_FIELD_AT(Preferences, portrait, 159);
FVN_FIELD_AT(Preferences, biography, 161);
FVN_FIELD_AT(Preferences, sessionName, 412);
FVN_FIELD_AT(Preferences, gradesOverride, 447);
FVN_FIELD_AT(Preferences, lastCompanyName, 471);
FVN_FIELD_AT(Preferences, hintsShown, 502);
FVN_FIELD_AT(Preferences, option531, 531);
FVN_FIELD_AT(Preferences, processorMhz, 532);
FVN_FIELD_AT(Preferences, yearEndReport, 552);
FVN_FIELD_AT(Preferences, tutorialEventsDone, 564);
FVN_FIELD_AT(Preferences, autosave, 572);
FVN_FIELD_AT(Preferences, removeBankruptTrack, 576);
FVN_FIELD_AT(Preferences, fullScreen800, 580);
FVN_FIELD_AT(Preferences, pan800, 581);
FVN_FIELD_AT(Preferences, forced800, 583);
FVN_FIELD_AT(Preferences, edgeScrolling, 584);

extern Preferences* gPreferences;  // null until LoadPreferences

// Resets the toolkit, rasteriser and display records to their defaults,
// allocates the Preferences record when missing and clears its valid word.
void ResetPreferences();
// Fills the defaults (machine-dependent detail preset, texts 51..53).
void SetDefaultPreferences();
// Applies detail preset 1..5; any other value only records the number.
void ApplyDetailPreset(i32 preset);
// Reads "fvn_zqc.cfg" from the preferences, install or CD folder; writes
// defaults when it is missing or foreign.
void LoadPreferences();
// Writes the file to the preferences folder when all four records are valid.
void SavePreferences();
// Frees the record and clears gPreferences.
void FreePreferences();
