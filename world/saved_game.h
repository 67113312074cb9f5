// Saved games and scenarios: one file format for both.
//
// A file is the scenario header (gScenarioSettings), how the game was started
// (NewGameOptions), the view (ViewState), the game-state block, the session
// set-up, the map cells and corner heights, fifteen world pools, each train's
// stops and path, and the scenario events. Saved games live in "games/" as
// ".gm2", scenarios in "maps/" as ".mp2"; the editor's snapshots and network
// transfers keep the same stream in a memory slot of the file-slot table.
//
// Saving builds the stream in a slot buffer, stores Checksum32 of it (with
// the checksum field 0) in the header field, and writes it at close through a
// temporary name, so a failed save keeps the old file.
//
// Loading reads the whole stream into staging and checks every section (sizes,
// pool blocks, tiles, kinds, ids the world follows, chains, coordinates,
// lengths) before CreateWorld: a file that fails shows its refusal text and
// leaves the world, header, state, set-up, options and random seed as they were.
#pragma once

#include "engine/fatal_exit.h"  // TEXT_CANNOT_OPEN
#include "fvn_types.h"
#include "world/scenario_settings.h"

enum : i32 {
  GAME_FILE_NAME_SIZE = 400,
  SAVE_NAME_MAX = 30,           // names to save: 1..30 characters
  LOAD_NAME_MAX = 300,          // names to load (header byte 35 holds 300)
  SAVE_VERSION = 9032,          // written by every save
  SAVE_OLDEST_VERSION = 9000,   // older or newer versions are other files
  SAVE_BUFFER_START = 2000000,  // the write buffer's first size
  SAVE_MAX_PATH_CAPACITY = 10000,
  SAVE_OLD_HEADER_BYTES = 34707,  // the header of files up to version 9024
  SAVE_SAVED_POOLS = 15,
  // Texts.
  TEXT_GAME_PAUSED = 99,
  TEXT_CANNOT_WRITE = 2936,
  TEXT_DAMAGED_FILE = 4500,
  TEXT_NEWER_FILE = 4501,
  TEXT_BAD_NAME = 4502,
};

// Offsets of the sections of the current layout.
enum : i32 {
  SAVE_OFFSET_OPTIONS = 35214,
  SAVE_OFFSET_VIEW = 35348,
  SAVE_OFFSET_STATE = 35412,
  SAVE_OFFSET_SETUP = 50376,
  SAVE_OFFSET_CELLS = 50558,
  SAVE_CELL_BYTES = 10,  // bytes 0..9 of each MapCell
};

// How the current game was started; the campaign screens and the condition
// language read it. A campaign game keeps its chapters' results here.
enum : i32 {
  CAMPAIGN_CHAPTERS = 18,
  SAVE_FIRST_OPTIONS_VERSION = 9013,  // older files hold no options: the current ones stay
};
struct FVN_PACKED NewGameOptions {
  i32 startKind;                     // 0..2
  u8 chapterLevels[CAMPAIGN_CHAPTERS];  // per chapter: 0 not decided, 1..3 won at that level, 4 lost
  i32 currentChapter;                // -1 after InitNewGameOptions, else 0..17
  i32 chapterSaved;                  // 1 once the current chapter has been saved as a game
  i32 lastOutcomeLevel;              // 0..4
  i32 lastCue;                       // the consolation cue the campaign screen played last (59 or 60)
  u8 bytes38[4];
  i32 campaignChoice;                // the option a campaign chapter offered, 0..2
  u8 glassPieces[15];                // the campaign screen's broken-glass pieces: 1 uncovered
  u8 campaignNumber;  // the campaign variant: 0 the first campaign, 1 the second
  u8 sandbox;         // no narration and no chapter movies; passed to the game setup
  u8 bytes63[71];
};
FVN_RECORD_SIZE(NewGameOptions, 134);
FVN_FIELD_AT(NewGameOptions, chapterLevels, 4);
FVN_FIELD_AT(NewGameOptions, currentChapter, 22);
FVN_FIELD_AT(NewGameOptions, chapterSaved, 26);
FVN_FIELD_AT(NewGameOptions, lastOutcomeLevel, 30);
FVN_FIELD_AT(NewGameOptions, lastCue, 34);
FVN_FIELD_AT(NewGameOptions, campaignChoice, 42);
FVN_FIELD_AT(NewGameOptions, glassPieces, 46);
FVN_FIELD_AT(NewGameOptions, sandbox, 62);
FVN_FIELD_AT(NewGameOptions, campaignNumber, 61);
// 1 when options read from a file may be used: every field above within its
// range, so that none indexes the chapter table wrongly; else 0.
int AreNewGameOptionsValid(const NewGameOptions& options);

// The main map view and the local ids, as saved.
struct FVN_PACKED ViewState {
  i32 viewFlag;
  i32 zoom;
  i32 originX;
  i32 originY;
  i32 width;
  i32 height;
  i32 rotation;
  i32 mapWidth;
  i32 mapHeight;
  i32 localPlayerId;
  i32 localCompanyId;
  u8 reserved44[20];  // carried as they stand
};
FVN_RECORD_SIZE(ViewState, 64);
FVN_FIELD_AT(ViewState, mapWidth, 28);
FVN_FIELD_AT(ViewState, localCompanyId, 40);

struct Viewport;

extern char gGameFileName[GAME_FILE_NAME_SIZE];  // the current game's file name
extern NewGameOptions gNewGameOptions;
extern ViewState gViewState;

// 1 when name can become part of a path: 1..maxLength characters, no '/',
// '\\', "..", or control characters.
bool IsPlainFileName(const char* name, i32 maxLength);

// Saves the game as "games/<name>.gm2": header name, player summary, then
// SaveGameFile. 0 on success; -1 (text 4502 shown) for a name that is not
// plain, or SaveGameFile's -1.
int SaveGame(const char* name, i32 inMemory);
// Saves the scenario as "maps/<name>.mp2" (date back to the start date,
// counts refreshed, the name copied to header byte 571); as SaveGame.
int SaveScenario(const char* name);
// Writes the world to path: a memory slot of that name with inMemory, else
// the file. CloseFileSlot's result: 0, or -1 when the file could not be
// written (text 2936 shown; the old file stays).
int SaveGameFile(const char* path, i32 inMemory);

// Reads a saved game or scenario of version 9032 into the world: the memory
// slot of that name for a transfer, else the file from the search roots.
// 1 when loaded; 0 when refused (text 2939 missing, 4500 damaged, 4501 a newer
// or foreign version), with nothing changed.
int LoadGameFile(const char* path, i32 transfer);
// The same from a whole stream in memory (the tools, the fuzz target);
// `name` is the file a refusal names.
int LoadGameStream(const u8* data, i32 size, const char* name = "");
// Loads "games/<name>.gm2", or ".gam" when there is none (not for a
// transfer), announces a paused game and, in a session, re-seats the players.
// 0 when refused, else what waiting for every player to be ready returns.
int LoadGame(const char* name, i32 transfer);
// One player of the network session: its id and its installation id.
struct SessionSeat {
  i32 id;
  u32 installation;
};
// Gives each human active player at most one of the count seats: first the
// seat of its own installation, then the first seat left; humans left over
// become computer players. The player on seat localId becomes the local player.
void ReseatPlayers(const SessionSeat* seats, i32 count, i32 localId);
// Loads "maps/<name>.mp2", or ".map", keeping the current GameSetup; then
// the new-game world set-up. 1 when loaded, else 0.
int LoadScenario(const char* name);
// Starts a new game on a scenario: load, start-of-game set-up, the scenario's
// name in header byte 35, the start events and the engines available at the
// start. Frame steps are held until the start events have run. 1 when loaded, else 0.
int StartScenario(const char* name);
// StartScenario on a stream already read, named name (the headless runner).
int StartScenarioStream(const u8* data, i32 size, const char* name);

// The text of the last refusal or write failure shown, "" when none, and its number (0 none).
// Shows a text of the loaders and savers ("%1" the argument) in a box when
// the window manager runs, and keeps it for GetSaveGameMessage.
void ShowSaveGameMessage(i32 text, const char* argument);
// Text 4502 for a name that is not plain, the name shown printable and cut.
void ShowBadNameMessage(const char* name);
const char* GetSaveGameMessage();
i32 GetSaveGameMessageNumber();

// What a stream holds, section by section (fvntool world info).
struct SavedGameSummary {
  i32 version, width, height;
  char name[31];
  u32 storedChecksum, computedChecksum;  // the header's, and Checksum32 with the field 0
  struct Pool {
    const char* kind;
    i64 offset;
    u32 capacity, recordSize, count;
  } pools[SAVE_SAVED_POOLS];
  i64 cells, heights, trains, events, end;
  i32 eventCount;
  i32 limits[6];                 // header bytes 336..356: players, humans, computers (fewest, most)
  ScenarioSeat seats[SCENARIO_SEATS];
  ViewState view;                // the view the file opens with
};
// What loading the stream would answer, without loading it: 0 when it
// would load, else the refusal's text (TEXT_DAMAGED_FILE, TEXT_NEWER_FILE).
i32 CheckGameStream(const u8* data, i32 size);
// Parses and checks a stream without loading it; 0, or the refusal text.
i32 SummariseSavedGame(const u8* data, i32 size, SavedGameSummary* summary);

// The game save's steps before writing: the name into the header, the
// header's player summary (seat table and counts) refreshed from the active
// players. Outside the editor the save then writes its own counts.
void PrepareGameSave(const char* name);
// The scenario save's steps before writing: the name into the header (both
// copies), the player summary refreshed, the date back to the start date.
void PrepareScenarioSave(const char* name);

// Draws the header's preview into buffer: the 170 x 170 sketch (sketch set)
// or the 117 x 117 overview picture, little-endian 5-5-5 (zeros without the
// world's colour tables).
void BuildSavePreview(u8* buffer, i32 sketch);
// Copies the main map view and the local ids into state.
void CaptureViewState(ViewState* state);
// Puts a saved view back on the main map view, after unlocking the info
// panel and resting it; UpdateScreen's result.
int RestoreViewState(const ViewState* state, i32 keepSelection);
// Clears NewGameOptions and sets the start kind, its defaults and the variant.
void InitNewGameOptions(i32 startKind, i32 variant);
// Frees every train's stops and path steps (before the world is replaced).
void ReleaseTrainArrays();
// Tells the players a loaded game starts paused.
void AnnouncePausedGame();
