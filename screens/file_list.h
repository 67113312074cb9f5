// Saved-game and scenario lists: the files the file requester, the setup
// screen, the campaign screen and the network transfer choose from.
//
// Saved games lie in "games" (".gm2", older ".gam"), scenarios in "maps"
// (".mp2", older ".map"), under each search root (preferences, install, CD).
// A list of a kind (FILEREQ_) searches its folder over the roots in root
// order, keeps the files whose header admits them (player counts of the
// session, campaign flag), copies each one's name and raw header into an
// entry and sorts the entries by title. Headers are read through the gz
// reader, so compressed and plain files read alike.
//
// A file that no root opens, or that holds fewer than 4 bytes, is not listed
// and not found; header texts are cut at their last byte and sketch points
// above 3 read as 0, whatever the file holds. A file whose header reads but
// which the loader would refuse (a damaged copy, a newer version's file) is
// listed under its file name, marked, and is not found by its checksum.
#pragma once

#include "fvn_types.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

// What a list is for; the kind decides its folder and which files it shows.
enum : i32 {
  FILEREQ_SAVE_GAME = 0,
  FILEREQ_LOAD_GAME = 1,
  FILEREQ_SAVE_SCENARIO = 2,
  FILEREQ_LOAD_SCENARIO = 3,
  FILEREQ_SETUP_GAME = 4,
  FILEREQ_SETUP_EDITOR_SCENARIO = 5,
  FILEREQ_SETUP_CAMPAIGN_GAME = 6,
  FILEREQ_SETUP_SCENARIO = 7,
  FILEREQ_SETUP_GAME_DETAILS = 8,
  FILEREQ_CAMPAIGN_SAVE = 9,
  FILEREQ_CAMPAIGN_LOAD = 10,
  FILEREQ_KIND_COUNT = 11,
};

enum : i32 {
  FILE_LIST_NAME_SIZE = 301,    // a name of at most 300 characters and its NUL
  FILE_LIST_STACK_LEVELS = 16,
  HEADER_SKETCH_SIDE = 170,
  HEADER_PICTURE_SIDE = 117,
  TEXT_DEFAULT_SCENARIO = 98,   // the default scenario's file name, without extension
};

// One row of a list: the file name without its extension, then the first
// 35214 bytes of the file as stored (not converted: for a file before version
// 9025 only the fields below byte 34707 are header fields).
struct FVN_PACKED FileListEntry {
  char name[FILE_LIST_NAME_SIZE];
  ScenarioSettings header;
};
FVN_RECORD_SIZE(FileListEntry, 35515);
FVN_FIELD_AT(FileListEntry, header, 301);

// The list state, shared by the requester and the look-ups.
extern i32 gFileListKind;          // the current FILEREQ_ kind
extern FileListEntry* gFileList;   // owned by whoever built it (FreeFileList); null when none
extern i32 gFileListCount;
extern i32 gNameTyped;             // the requester's name field holds a typed or default name

// Save the four values of the list state on a stack of 16 levels (the entry
// array becomes none) and restore the last saved ones. Pushing onto a full
// stack or popping an empty one is a fault of the caller and aborts.
void PushFileListState();
void PopFileListState();

// "maps" when the last character of a name with extension, or else the
// second-last, is 'P' or 'p'; otherwise "games".
const char* GameFileFolder(const char* name);
// 1 when a name the folder search found may be listed: it does not begin with
// '.' and is plain as a name to load is (IsPlainFileName of the saved games).
int IsPlainFileName(const char* name);
// Cuts the name at its last '.', unless that is its first character.
void CutExtension(char* name);

// Reads the header of a file named with its extension (the folder chosen from
// it) from the first root that opens it, converted to the current layout: the
// record is cleared, the version read, and an old header's per-kind table
// built. With options, the 134 bytes after the stored header go there (zero
// where the file ends). 1 on success; 0 when no root opens the file or it
// holds fewer than 4 bytes, or when the options asked for are out of their
// ranges (AreNewGameOptionsValid); the records are then cleared.
int ReadGameFileHeader(const char* name, ScenarioSettings* header, NewGameOptions* options);
// The first 35214 bytes of the file at the relative path, as stored, from the
// first root that opens it (zero past the file's end); 1, or 0 as above.
int ReadFileListHeader(const char* relative, ScenarioSettings* header);
// 1 when the file (named with its extension) belongs in a list of the current
// kind: readable, the session's human players within the header's limits
// (kinds other than 2, 3 and 5), and its campaign flag as the kind wants.
int IsFileListable(const char* name);
// Builds gFileList and gFileListCount for the current kind, sorted by title
// (equal titles, ignoring case, keep their search order). An entry whose
// file the loader would refuse gets the title text 4720 (damaged) or 4721
// (newer version) with its file name, cut to fit. The previous list, if
// any, belongs to its owner and is not freed here.
void BuildFileList();
// Frees gFileList and sets the count to 0.
void FreeFileList();
// Sorts the counted entries by title ignoring case, stably.
void SortFileListByTitle();

// 1 when the file opens for reading under a root: with withFolder the name
// has its extension and its folder is put in front, else it is a path
// relative to a root. The third argument has no effect.
int GameFileExists(const char* name, i32 withFolder, i32 unused);
// The name (at least 301 characters of room), without extension, of the
// first scenario a single-play list of kind 7 would admit: the one text 98
// names (".mp2" before ".map"), else the first ".mp2" in search order, else
// the first ".map"; empty when there is none.
void FindDefaultScenario(char* name);
// 1 and the name (without extension; 301 characters of room) of the first
// entry in sorted order whose title equals title ignoring case, among saved
// games (games set; kind 4) or scenarios (kind 5); else 0 and an empty name.
// An open requester's list is left as it is.
int FindFileByTitle(const char* title, char* name, i32 games);
// 1 and the name (without extension) of the first file of "games" (games
// set) or "maps", in search order, whose header checksum is checksum and
// which would load; else 0 with name untouched. No listing test applies.
int FindFileByChecksum(u32 checksum, i32 games, char* name);
