// Player preferences and the preferences file "fvn_zqc.cfg".
//
// One Preferences record (gPreferences) that most subsystems read. It is saved
// together with the toolkit's GuiOptions, the rasteriser's RasterizerSettings
// and the engine's DisplaySettings: magic 9071 and the four records back to
// back, 711 bytes, little-endian. The record's bytes are a file format.
//
// The toolkit's and the rasteriser's records belong to their modules: the
// file reaches them, and what else it calls above the engine, through
// gPreferencesHooks, which GameInit fills before the first load.
//
// Flow: LoadPreferences (start-up) resets the four records and reads the file
// from the preferences, install or CD folder; a missing, short or foreign
// file, or one with a record marked invalid, is replaced by defaults measured
// from the machine and written at once. A loaded file is outside input: its
// texts are terminated within their fields and every number that selects a
// table row or a mode is checked (out of range: the default). Callers change
// fields directly and call SavePreferences after each change; the file is
// written to the preferences folder only, with mode 0600.
#pragma once

#include "fvn_types.h"
#include "gui_options.h"
#include "rasterizer_settings.h"

struct FVN_PACKED Preferences {
  i32 valid;              // 0: the file is written only when non-zero
  i32 detailPreset;       // 4: 1..5; 0 after a single detail option changed
  i32 detail8;            // 8: smooth shading level (levels compare with 7 - zoom)
  i32 detail12;           // 12: textures level
  i32 farViewLimit;       // 16: animation level; also the far-view limit of the frame step
  i32 detail20;           // 20: vegetation level
  i32 detail24;           // 24: buildings level
  i32 detail28;           // 28: track detail level
  i32 nearViewLimit;      // 32: vehicles level; also the near-view limit of the frame step
  i32 detail36;           // 36: shadows level
  i32 mainViewLayout;     // 40: main view size, row 0..4 of the screens' layout table
  i32 detail44;           // 44: labels level
  i32 invalidateAfterViewChange;  // 48
  i32 colourFillLevel;    // 52: presets store 5
  i32 richGraphics;       // 56
  i32 gridLines;          // 60: grid lines over the terrain (the plain-terrain display)
  i32 option64;           // 64
  i32 toolHighlight;      // 68
  i32 showFrameRate;      // 72
  i32 networkOption76;    // 76
  i32 clockRunsUnderDialogs;  // 80
  i32 option84;           // 84
  i32 companyFlags;       // 88: company flags on the map: 0 off, 1 other companies, 2 all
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
  char sessionName[35];   // 412: last session name (at most 30 characters and a zero)
  i32 gradesOverride;     // 447
  i32 timedBoxes;         // 451
  i32 showTips;           // 455
  i32 nextTip;            // 459: counter of the start-up tips, not negative
  i32 showHints;          // 463
  i32 lastLogo;           // 467: preferred company logo, -1 none
  char lastCompanyName[31];  // 471
  u8 hintsShown[19];      // 502
  u8 unused521[10];       // 521
  u8 option531;           // 531
  i32 processorMhz;       // 532
  i32 slowMachine;        // 536
  i32 netTest540;         // 540: simulated latency row 0..5
  i32 netTest544;         // 544: simulated loss row 0..6
  i32 cashSound;          // 548: 0 full, 1 quieter, 2 off
  i32 yearEndReport;      // 552: 0..2
  u8 unused556[4];        // 556
  i32 netTest560;         // 560: simulated bandwidth row 0..4
  i32 tutorialEventsDone; // 564
  u8 unused568[4];        // 568
  i32 autosave;           // 572: 0 never, 1 quarterly, 2 odd years, 3 even years, 4 every fifth year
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
FVN_FIELD_AT(Preferences, detail8, 8);
FVN_FIELD_AT(Preferences, mainViewLayout, 40);
FVN_FIELD_AT(Preferences, colourFillLevel, 52);
FVN_FIELD_AT(Preferences, buildingImageSet, 112);
FVN_FIELD_AT(Preferences, gradeLabels, 120);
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

enum : i32 {
  PREFS_FILE_MAGIC = 9071,
  PREFS_FILE_SIZE = 711,        // magic and the four records
  PREFS_PLAYER_NAME_MAX = 30,   // characters of the texts, each followed by a zero
  PREFS_BIOGRAPHY_MAX = 250,
  PREFS_SESSION_NAME_MAX = 30,
  PREFS_COMPANY_NAME_MAX = 30,
};

extern Preferences* gPreferences;  // null until LoadPreferences

// What the preferences module reaches above the engine: the records of the
// toolkit (GuiOptions) and of the terrain rasteriser (RasterizerSettings)
// that share its file, their resets and the toolkit's pointer choice taken
// from a load, and the redraws after a detail preset. GameInit fills it
// before the first load. A null entry is skipped; without both records the
// file is neither read into them nor written.
struct PreferencesHooks {
  GuiOptions** guiOptions;                  // where the toolkit keeps its record
  RasterizerSettings** rasterizerSettings;  // where the rasteriser keeps its record
  i32* softwarePointer;                     // set from the toolkit's record by a load
  void (*resetGuiOptions)();
  void (*resetRasterizerSettings)();        // also resets the display settings
  void (*redrawControlsOfType)(i32 typeMask, i32 left, i32 top, i32 right, i32 bottom);
  void (*setMainViewLayout)(i32 layout);
  int (*updateScreen)(i32 present, i32 markAll);
};
extern PreferencesHooks gPreferencesHooks;

// Resets the toolkit, rasteriser and display records to their defaults,
// allocates the Preferences record (zeroed) when missing and clears its valid word.
void ResetPreferences();
// Fills the defaults for this machine (GetMachineInfo): see the next function.
void SetDefaultPreferences();
// Zeroes the record (allocating it when missing) and fills the defaults: the
// detail preset of the clock, the slow-machine flag from the clock, the rich
// graphics from the memory, the profile texts from texts 51..53 and a local
// random portrait 1..40.
void SetDefaultPreferencesForMachine(i32 mhz, i32 memoryMb);
// The detail preset a processor clock gets: 1 up to 69 MHz, 2 up to 119,
// 3 up to 219, 4 up to 349, 5 above.
i32 DetailPresetForMhz(i32 mhz);
// Applies detail preset 1..5; any other value only records the number. Then
// redraws the map views, relays the main view when its size changed and
// updates the screen. Nothing without a record.
void ApplyDetailPreset(i32 preset);
// Reads "fvn_zqc.cfg" from the preferences, install or CD folder and checks
// it; writes defaults when it is missing, short, foreign or marked invalid.
// A CD volume of -1 becomes the mixer's; the map tool state is cleared.
void LoadPreferences();
// Writes the file to the preferences folder (mode 0600, missing folders made
// by WritePrefsFile: the preferences folder's own levels 0700) when all four
// records exist and are valid; a folder that cannot be made gives a warning
// on stderr and nothing is written.
void SavePreferences();
// Frees the record and clears gPreferences.
void FreePreferences();
