// The ten numbered file slots: streams on files or memory buffers.
//
// Saved games, scenarios, language files, editor snapshots and files sent over
// the network are all read and written by slot number, without the caller
// knowing whether a slot is a file stream or a buffer:
//   OpenFileSlot -> WriteFileSlot / ReadFileSlot ... -> CloseFileSlot.
// Names are relative: reads look under the preferences, install and CD
// folders in that order and always go through zlib, so plain and gzip files
// read alike; writes go under the preferences folder, gzip-compressed exactly
// when the configuration key "compress" is true. A name that is absolute or
// has a ".." component never reaches the file system (it is treated as a file
// that cannot be opened or created).
//
// Every file is written to a temporary name beside the target and renamed
// over it only after every write and the close succeeded, so a failed write
// leaves the previous file intact.
#pragma once

#include <cstddef>

#include "fvn_types.h"

struct SDL_RWops;

enum { FILE_SLOT_COUNT = 10 };

// Slot kinds.
enum {
  SLOT_WRITE_STREAM = 0,     // a file created for writing (OpenFileStream "wb")
  SLOT_READ_STREAM = 1,      // a file opened for reading (OpenFileStream "rb")
  SLOT_MEMORY = 2,           // a new buffer, kept after closing so it can be read back
  SLOT_MEMORY_REOPEN = 3,    // a kept kind 2 or 3 buffer of the same name, read from its start
  SLOT_WRITE_ON_CLOSE = 4,   // a buffer stored as a file when the slot is closed
  SLOT_WHOLE_FILE = 5,       // a whole file read (and decompressed) into a buffer at open
};

// Largest file a kind 5 open reads; a larger one fails like a missing file.
enum { FILE_SLOT_MAX_READ = 256 * 1024 * 1024 };

struct FileSlot {
  i32 open;          // 1 while open for reading or writing
  i32 allocated;     // 1 while the slot holds a stream or a buffer
  SDL_RWops* stream; // kinds 0 and 1
  i32 kind;
  i32 capacity;      // bytes allocated for the buffer
  i32 size;          // bytes of data in the buffer
  i32 position;      // read or write position in the buffer
  u8* buffer;        // kinds 2 to 5
  char* name;        // heap copy of the name; matched case-insensitively
};

extern FileSlot gFileSlots[FILE_SLOT_COUNT];

// Zeroes the table and marks it in use (the first OpenFileSlot does this).
void InitFileSlots();
// Opens a slot; initialSize is the buffer of kinds 2 and 4. Returns 0..9, or
// -1 for kinds 1 and 5 when the file opens nowhere, cannot be read or is
// larger than FILE_SLOT_MAX_READ and fatalIfMissing is 0; with it set, and
// for a kind 0 file that cannot be created or a kind 3 name without a kept
// buffer, the program ends (FatalCannotOpen). A full table fails the same way.
int OpenFileSlot(const char* name, int kind, int initialSize, int fatalIfMissing);
// Kinds 2 and 4: appends at the position, growing by max(30 %, 100000) bytes,
// and returns the length (0 when the buffer cannot grow). Kind 0: writes to
// the stream and returns the bytes written. Other kinds: nothing, the length.
int WriteFileSlot(int slot, const void* source, int length);
// Kind 1: reads from the stream and returns the bytes read (short at the end
// or on a damaged stream). Other kinds: copies min(length, size - position)
// bytes from the buffer and advances. 0 for a slot that is not in use.
int ReadFileSlot(int slot, void* dest, int length);
// Closes the slot. Kinds 0, 1 and 5 release it; kind 2 trims its buffer to the
// data and keeps it; kind 3 keeps it; kind 4 stores the buffer as a file and
// releases it. Returns 0, or -1 when a kind 0 or 4 file could not be written
// (the program ends instead when fatalOnError is set).
int CloseFileSlot(int slot, int fatalOnError);
// Closes the slot when open (fatal on error) and frees its name and buffer.
void ReleaseFileSlot(int slot);
// ReleaseFileSlot on every allocated slot of that name (kept buffers included).
void CloseFileSlotByName(const char* name);
// Releases all ten slots and marks the table as not set up (engine shutdown).
void CloseAllFileSlots();
// Bytes of data in the slot's buffer; 0 for a slot not in use.
int GetFileSlotSize(int slot);
// The slot's buffer (owned by the slot) and its data size; 1, or 0 for a bad slot.
int GetFileSlotBuffer(int slot, u8** buffer, int* size);

// A stream on a relative file. Mode "r..." reads through zlib from the first
// of the three folders that has the file; mode "w..." creates the file under
// the preferences folder (missing folders made as MakeFoldersAlong does, the
// preferences folder's own levels private), gzip when
// "compress" is true. Null on failure. SDL_RWclose returns -1 when a write or
// the close failed; the file then keeps its previous contents.
SDL_RWops* OpenFileStream(const char* name, const char* mode);

// Writes a whole file at a full path through a temporary name beside it;
// 1 on success, 0 with any previous file intact. For the tools.
int WriteWholeFile(const char* path, const void* data, size_t size);
// Writes a whole plain file under the preferences folder (missing folders
// made as for OpenFileStream, a warning on stderr when that fails) through a
// temporary name, with the permission bits given; 1 on success, 0 with any
// previous file intact. For files of the player's: the preferences, screenshots.
int WritePrefsFile(const char* name, const void* data, size_t size, int mode);
// Makes every missing folder along path (not its last component): those whose
// path is at most privateLength characters long with mode 0700, the others
// 0755. False, with a warning on stderr, when one cannot be made.
bool MakeFoldersAlong(const char* path, size_t privateLength);
// Reads a whole plain file at a full path into a new block (the caller frees
// it); null when it cannot be read or is larger than maxSize.
u8* ReadWholeFile(const char* path, size_t maxSize, size_t* size);
// Reads a whole plain or gzip file at a full path as a kind 5 slot reads it,
// into a new block (the caller frees it); null when it cannot be read, is
// damaged or decodes to more than FILE_SLOT_MAX_READ bytes. For the tools.
u8* ReadWholeFileThroughZlib(const char* path, size_t* size);
// The same for a name found as a kind 5 slot finds it (under the search
// roots): what such a slot's buffer would hold, without a slot or a copy.
u8* ReadWholeFileUnderSearchRoots(const char* name, size_t* size);
