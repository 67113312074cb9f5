// The set-up of a new game: what the setup screen gathers before a game
// starts (the chosen file, start year, opponents, difficulty options and the
// 32 seats). Lobby commands carry it whole between the machines of a
// session, so its bytes are a network format. The world start reads the
// start year, the option bits and the seats.
//
// Flow: the setup screen's build step resets the record (ResetGameSetup),
// chooses the default scenario (SelectDefaultScenario) and the first preset.
// Every later change that the machines of a session share is a lobby command
// (GameCommand types 1..9, PostLobbyCommand) that goes through the command
// queue like a game command and is executed on every machine, in order, by
// ProcessLobbyCommands (net/lobby_commands.cpp) while no game runs; lobby
// command 6 starts the game. The seats are laid out by net/seats.h. The
// displays of the setup screen are refreshed through its own operations
// (net/session.h), which do nothing until the screen is built.
#pragma once

#include "fvn_types.h"

enum : i32 {
  GAME_SETUP_SEATS = 32,
  GAME_SETUP_NORMAL_REVENUE_LEVEL = 5,  // of the revenue level choices 0..10
  GAME_SETUP_MAX_REVENUE_LEVEL = 10,
  GAME_SETUP_SUMMARY_OFFSET = 2,        // bytes 2..45: the chosen file, lobby command 4's payload
  GAME_SETUP_SUMMARY_BYTES = 44,
  GAME_SETUP_STEM_SIZE = 301,           // a file name of at most 300 characters and its NUL
  DIFFICULTY_PRESET_COUNT = 4,          // presets 0..3 have rows
  PRESET_CUSTOM = 4,
  DIFFICULTY_SETTING_MAX = 2,           // X and Y are 0..2
  SETUP_SETTING_MASK = 0x07,            // X in bits 0-2 of the options, Y in bits 3-5
  SETUP_OPTION_Y_SHIFT = 3,
  SETUP_OPTION_TOOLS = 0x40,            // bit 6: the editing tools in play (this machine's own choice)
  SETUP_FIRST_START_YEAR = 1800,        // a start year a file or the record may hold
  SETUP_LAST_START_YEAR = 2100,
  SETUP_FILE_SCENARIO = 0,
  SETUP_FILE_SAVED_GAME = 1,
  TEXT_STARTING_GAME = 2211,
  TEXT_TABLES_DIFFER = 4590,
};

// Setup status: whether the seats fit the chosen file.
enum : i32 {
  SETUP_FITS = 0,
  SETUP_NO_FILE = 1,  // no file chosen yet (at start)
  SETUP_MISFIT = 3,   // the players do not fit the file; the seats hold the humans only
};

// One seat: who sits there and with which personality.
struct FVN_PACKED GameSeat {
  u8 personality;     // row of gPersonalities, 0 none
  i8 humanIndex;      // index in the session player table, -1 for a computer player
  i8 computerIndex;   // 0..opponents - 1, -1 for a human
  u8 flags;           // bit 0: the seat is taken
};
FVN_RECORD_SIZE(GameSeat, 4);
enum : u8 { SEAT_TAKEN = 1 };

struct FVN_PACKED GameSetup {
  u8 opponents;           // number of computer opponents
  u8 preset;              // difficulty preset 0..3, 4 custom
  char title[31];         // chosen scenario or saved game, zero-terminated
  u8 fileKind;            // 0 scenario, 1 saved game
  i16 startYear;          // 0 keeps the file's own
  i32 checksum;           // content checksum of the chosen file
  u8 minPlayers;          // the six limits of the chosen file: players in all,
  u8 maxPlayers;          // human players and computer players
  u8 minHumans;
  u8 maxHumans;
  u8 minComputers;
  u8 maxComputers;
  i32 seed;               // setup seed: the game generator's at the start, and the personalities'
  u8 options;             // bits 0-2 difficulty X, bits 3-5 difficulty Y, bit 6 tools option
  u8 reserved;
  u8 humanRevenueLevel;   // 0..10, 5 normal
  u8 computerRevenueLevel;
  GameSeat seats[GAME_SETUP_SEATS];
};
FVN_RECORD_SIZE(GameSetup, 182);
FVN_FIELD_AT(GameSetup, title, 2);
FVN_FIELD_AT(GameSetup, fileKind, 33);
FVN_FIELD_AT(GameSetup, startYear, 34);
FVN_FIELD_AT(GameSetup, checksum, 36);
FVN_FIELD_AT(GameSetup, minPlayers, 40);
FVN_FIELD_AT(GameSetup, maxComputers, 45);
FVN_FIELD_AT(GameSetup, seed, 46);
FVN_FIELD_AT(GameSetup, options, 50);
FVN_FIELD_AT(GameSetup, humanRevenueLevel, 52);
FVN_FIELD_AT(GameSetup, seats, 54);

extern GameSetup gGameSetup;

// A row of the preset table (data/tables/difficulty_presets.txt).
struct DifficultyPreset {
  u8 x, y;
  u8 humanLevel, computerLevel;
};
extern const DifficultyPreset gDifficultyPresets[DIFFICULTY_PRESET_COUNT];

extern i32 gSetupStatus;                     // SETUP_FITS, SETUP_NO_FILE or SETUP_MISFIT
extern char gSetupStem[GAME_SETUP_STEM_SIZE];  // the chosen file's name, without folder and extension
extern i32 gApplyingLobbyOptions;            // set while lobby command 7 is applied: nothing posts another

// The difficulty settings X and Y of the options byte; setting them keeps its other bits.
i32 GetSetupDifficultyX();
i32 GetSetupDifficultyY();
void SetSetupDifficulty(i32 x, i32 y);

// The setup screen's build step on the record: zeroed, a new setup seed
// (tick + LocalRandomRange (1, 32000)), status SETUP_NO_FILE, no stem.
void ResetGameSetup();
// The default scenario as the build step chooses it: its name into the stem,
// its summary into the record, then SelectGameFile (its title, keep the start
// year, scenario). 0, and nothing changed, when there is none.
int SelectDefaultScenario();

// Stores preset 0..4; presets 0..3 also set X, Y and both revenue levels
// from their row and clear option bit 6. Then the custom check and the
// difficulty displays (MatchPresetToOptions, RefreshDifficultyControls).
void SelectPreset(i32 preset);
// The preset becomes custom (4) when option bit 6 is set or X, Y and the two
// revenue levels differ from the preset's row; a custom preset stays.
void MatchPresetToOptions();
// The difficulty rating in hundredths (83 is 83 percent), from Y, X, the
// opponents and both revenue levels; the high-score table keeps it.
i32 GetDifficultyRating();
// The year a new game of the chosen file starts in: the record's start year,
// else (0) the file's own from the header read last.
i32 GetSetupStartYear();

// Chooses the file of that title (kind 0 scenario, 1 saved game): status
// SETUP_FITS, the name into the stem, and without a session its header into
// gScenarioSettings; then the seats are laid out again with re-clamp. When
// they fit, the seat list is refreshed and, with keepStartYear and no
// session, the start year becomes the header's. A title no file has leaves
// the stem empty and the header as it was.
void SelectGameFile(const char* title, i32 keepStartYear, i32 kind);
// Reads the header of stem + ".gm2" (savedGame) or ".mp2", else ".gam" or
// ".map", into gScenarioSettings and fills the 44 summary bytes (GameSetup
// bytes 2..45): title, kind 0, start year (0 outside 1800..2100), content
// checksum and the low bytes of the six player limits. 0, with summary and
// header untouched, when no such file can be read.
int ReadGameFileSummary(u8* summary, const char* stem, i32 savedGame);

// Redraws the setup screen's seat list (while the window manager runs).
void RedrawSeatList();
// Clears every session player's ready mark (and redraws the seat list) and
// the disagreement mark.
void ClearReadyMarks();
// Set when a ready mark or file status named a player this machine's table
// lacks: the machines list different players, and this one must not start.
extern i32 gLobbyTableDiffers;
// 1 with at most one session player, else when every player has its ready mark.
int AllReadyMarks();

// Posts a lobby command of the type with its payload, zero-filled to the
// type's size; nothing for a type outside 1..9 or a payload longer than the type's.
void PostLobbyCommand(i32 type, const void* payload, i32 payloadBytes);
// Posts lobby command 7 (X, Y and both revenue levels) and runs the command
// queue, unless a command 7 is being applied.
void PostLobbyOptions(i32 x, i32 y, i32 humanLevel, i32 computerLevel);
// Choosing a file on the setup screen: the name into the stem and lobby
// command 4 with the file's summary, its start year replaced by startYear
// and its kind set. 0, and nothing posted, when the file cannot be read or,
// in a session, cannot be sent to the other players.
int PostLobbyFileChoice(const char* stem, i32 savedGame, i32 startYear);
// Whether the host could send the file (maps/ or games/ + stem) to the other
// players: 0 when it cannot be read, or after text 4592 when it needs more
// fragments than a message can count.
int CanSendGameFile(const char* stem, i32 savedGame);

// Lobby commands checked at execution, alike on every machine: 1 when the
// fields are valid (preset 0..4; a change of the opponents by -1 or +1; a
// file summary with a title ended within its 31 bytes, kind 0 or 1, start
// year 0 or 1800..2100 and limits 0..32, fewest not above most; a whole
// record with such a summary, opponents 0..31, preset 0..4, X and Y 0..2,
// levels 0..10 and seats of personality 0..40 whose indexes are -1..31, at
// most one of them set and the taken bit exactly then; options X and Y 0..2
// and levels 0..10; a player of the session table for the ready mark and the
// file status). A command that fails changes nothing, except that a ready
// mark or file status of a player missing here sets gLobbyTableDiffers.
i32 IsLobbyCommandAcceptable(const u8* command);
