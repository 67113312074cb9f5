#include "engine/file_slot.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "byte_order.h"
#include "engine/fatal_exit.h"
#include "engine/search_roots.h"
#include "engine/tarn/tarn.h"

FileSlot gFileSlots[FILE_SLOT_COUNT];
static bool gFileSlotsReady = false;

// ---------------------------------------------------------------------------
// Stream contexts. One context of the program's own serves gzip reads, gzip
// writes and plain writes; a write remembers any failure so that the close
// can refuse to put a damaged file in place of the old one.

struct StreamContext {
  gzFile gz;        // gzip reading or writing; null for a plain write
  int fd;           // plain write descriptor, -1 otherwise
  int failed;       // a write failed: the close discards the file
  char* tempPath;   // writes: the temporary file
  char* finalPath;  // writes: the target it is renamed to
};

static StreamContext* ContextOf(SDL_RWops* rw) { return static_cast<StreamContext*>(rw->hidden.unknown.data1); }

// Positioning is not offered: every caller reads and writes in order.
static int GzSeek(SDL_RWops*, int, int) { return 0; }

static int GzRead(SDL_RWops* rw, void* ptr, int size, int count) {
  StreamContext* c = ContextOf(rw);
  i64 total = static_cast<i64>(size) * count;
  if (!c->gz || total <= 0 || total > INT32_MAX) return 0;
  int got = gzread(c->gz, ptr, static_cast<unsigned>(total));
  return got > 0 ? got : 0;
}

static int GzWrite(SDL_RWops* rw, const void* ptr, int size, int count) {
  StreamContext* c = ContextOf(rw);
  i64 total = static_cast<i64>(size) * count;
  if (total <= 0) return 0;
  if (!c->gz || total > INT32_MAX) {
    c->failed = 1;
    return 0;
  }
  int wrote = gzwrite(c->gz, ptr, static_cast<unsigned>(total));
  if (wrote != total) c->failed = 1;
  return wrote > 0 ? wrote : 0;
}

static int PlainRead(SDL_RWops*, void*, int, int) { return 0; }

static int PlainWrite(SDL_RWops* rw, const void* ptr, int size, int count) {
  StreamContext* c = ContextOf(rw);
  i64 total = static_cast<i64>(size) * count;
  if (total <= 0) return 0;
  const char* p = static_cast<const char*>(ptr);
  i64 done = 0;
  while (done < total) {
    ssize_t n = write(c->fd, p + done, static_cast<size_t>(total - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      c->failed = 1;
      break;
    }
    done += n;
  }
  return static_cast<int>(done);
}

static void FreeContext(SDL_RWops* rw) {
  StreamContext* c = ContextOf(rw);
  free(c->tempPath);
  free(c->finalPath);
  free(c);
  SDL_FreeRW(rw);
}

// Ends a write: keeps the file only when every step succeeded.
static int FinishWrite(StreamContext* c, int closedOk) {
  if (!c->tempPath) return closedOk ? 0 : -1;
  if (closedOk && !c->failed && rename(c->tempPath, c->finalPath) == 0) return 0;
  unlink(c->tempPath);
  return -1;
}

static int GzClose(SDL_RWops* rw) {
  StreamContext* c = ContextOf(rw);
  int result = gzclose(c->gz) == Z_OK;
  result = FinishWrite(c, result);
  FreeContext(rw);
  return result;
}

static int PlainClose(SDL_RWops* rw) {
  StreamContext* c = ContextOf(rw);
  int result = FinishWrite(c, close(c->fd) == 0);
  FreeContext(rw);
  return result;
}

static SDL_RWops* NewStream(StreamContext* c, bool gzip) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->seek = GzSeek;
  rw->read = gzip ? GzRead : PlainRead;
  rw->write = gzip ? GzWrite : PlainWrite;
  rw->close = gzip ? GzClose : PlainClose;
  rw->type = 0;
  rw->hidden.unknown.data1 = c;
  return rw;
}

static StreamContext* NewContext() {
  StreamContext* c = static_cast<StreamContext*>(calloc(1, sizeof(StreamContext)));
  if (c) c->fd = -1;
  return c;
}

// Creates a unique file beside path for writing, with the permission bits
// given (the umask applies); its name goes to *tempPath.
static int CreateTempBeside(const char* path, char** tempPath, mode_t mode) {
  static unsigned counter = 0;
  size_t length = strlen(path) + 48;
  char* name = static_cast<char*>(malloc(length));
  if (!name) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    snprintf(name, length, "%s.tmp%ld.%u", path, static_cast<long>(getpid()), counter++);
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      *tempPath = name;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  free(name);
  return -1;
}

// Closes and deletes whatever a write stream that never opened had made.
static void DiscardContext(StreamContext* c) {
  if (c->gz) gzclose(c->gz);
  if (c->fd >= 0) close(c->fd);
  if (c->tempPath) unlink(c->tempPath);
  free(c->tempPath);
  free(c->finalPath);
  free(c);
}

// A write stream on a full path: gzip with the given zlib mode, or plain
// when gzMode is null. 0666: the process's umask decides, as for any file the
// game creates, unless a file asks for less.
static SDL_RWops* OpenWriteStream(const char* path, const char* gzMode, mode_t mode = 0666) {
  StreamContext* c = NewContext();
  if (!c) return nullptr;
  int fd = CreateTempBeside(path, &c->tempPath, mode);
  c->finalPath = strdup(path);
  if (fd >= 0 && gzMode) {
    c->gz = gzdopen(fd, gzMode);
    if (!c->gz) close(fd);
  } else if (fd >= 0) {
    c->fd = fd;
  }
  SDL_RWops* rw = nullptr;
  if ((c->gz || c->fd >= 0) && c->finalPath) rw = NewStream(c, gzMode != nullptr);
  if (!rw) DiscardContext(c);
  return rw;
}

// A gzip read stream on an open descriptor (which it takes over).
static SDL_RWops* OpenReadStream(int fd) {
  StreamContext* c = NewContext();
  gzFile gz = c ? gzdopen(fd, "rb") : nullptr;
  if (!gz) {
    free(c);
    close(fd);
    return nullptr;
  }
  c->gz = gz;
  SDL_RWops* rw = NewStream(c, true);
  if (!rw) {
    gzclose(gz);
    free(c);
  }
  return rw;
}

bool MakeFoldersAlong(const char* path, size_t privateLength) {
  char prefix[4096];
  size_t length = strlen(path);
  if (length >= sizeof prefix) return false;
  for (size_t i = 1; i < length; ++i) {
    if (path[i] != '/') continue;
    memcpy(prefix, path, i);
    prefix[i] = '\0';
    struct stat st;
    if (stat(prefix, &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (mkdir(prefix, i <= privateLength ? 0700 : 0755) != 0) {
      fputs("Warning: Unable to create directory!\n", stderr);
      perror(prefix);
      return false;
    }
  }
  return true;
}

// The full path of a name under the preferences folder, with the folders along
// it made (the preferences folder's own levels private); false when the name is
// unsafe, the path does not fit or a folder cannot be made.
static bool PrefsPathWithFolders(const char* name, char* path, int size) {
  const char* root = GetSearchRoot(0);
  return JoinRootPath(path, size, root, name) && MakeFoldersAlong(path, strlen(root));
}

SDL_RWops* OpenFileStream(const char* name, const char* mode) {
  if (!name || !mode) return nullptr;
  if (mode[0] == 'w') {
    char path[4096];
    if (!PrefsPathWithFolders(name, path, sizeof path)) return nullptr;
    return OpenWriteStream(path, tarn_configbool("compress") ? mode : nullptr);
  }
  if (mode[0] != 'r') return nullptr;
  int fd = OpenUnderSearchRoots(name, O_RDONLY);
  return fd < 0 ? nullptr : OpenReadStream(fd);
}

// Writes straight into what the path names when it is there and not a plain
// file (/dev/null, a pipe): a temporary file renamed over it would put a plain
// file in its place, for every other program too.
static int WriteIntoSpecialFile(const char* path, const void* data, size_t size, bool* special) {
  struct stat st;
  *special = stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  if (!*special) return 0;
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const u8* p = static_cast<const u8*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return close(fd) == 0 && left == 0;
}

static int WriteWholeFileWithMode(const char* path, const void* data, size_t size, mode_t mode) {
  if (size > INT32_MAX) return 0;
  bool special = false;
  int written = WriteIntoSpecialFile(path, data, size, &special);
  if (special) return written;
  SDL_RWops* rw = OpenWriteStream(path, nullptr, mode);
  if (!rw) return 0;
  int wrote = size ? SDL_RWwrite(rw, data, 1, static_cast<int>(size)) : 0;
  int closed = SDL_RWclose(rw);
  return wrote == static_cast<int>(size) && closed == 0;
}

int WriteWholeFile(const char* path, const void* data, size_t size) {
  return WriteWholeFileWithMode(path, data, size, 0666);
}

int WritePrefsFile(const char* name, const void* data, size_t size, int mode) {
  char path[4096];
  if (!PrefsPathWithFolders(name, path, sizeof path)) return 0;
  return WriteWholeFileWithMode(path, data, size, static_cast<mode_t>(mode));
}

u8* ReadWholeFile(const char* path, size_t maxSize, size_t* size) {
  *size = 0;
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  u8* data = nullptr;
  size_t used = 0, capacity = 0;
  bool ok = true;
  for (;;) {
    if (used == capacity) {
      size_t grown = capacity ? capacity * 2 : 65536;
      if (capacity >= maxSize + 1) {
        ok = false;  // more than maxSize bytes
        break;
      }
      if (grown > maxSize + 1) grown = maxSize + 1;
      u8* bigger = static_cast<u8*>(realloc(data, grown ? grown : 1));
      if (!bigger) {
        ok = false;
        break;
      }
      data = bigger;
      capacity = grown;
    }
    size_t n = fread(data + used, 1, capacity - used, f);
    used += n;
    if (n == 0) {
      ok = !ferror(f);
      break;
    }
  }
  fclose(f);
  if (!ok || used > maxSize) {
    free(data);
    return nullptr;
  }
  *size = used;
  return data;
}

// ---------------------------------------------------------------------------
// The slot table.

static FileSlot* SlotAt(int slot) {
  if (!gFileSlotsReady || slot < 0 || slot >= FILE_SLOT_COUNT || !gFileSlots[slot].allocated) return nullptr;
  return &gFileSlots[slot];
}

// Frees what the slot holds and marks it free; the stream must be closed.
static void FreeSlot(FileSlot* s) {
  free(s->buffer);
  free(s->name);
  *s = FileSlot{};
}

void InitFileSlots() {
  for (FileSlot& s : gFileSlots) s = FileSlot{};
  gFileSlotsReady = true;
}

static bool IsKeptBuffer(const FileSlot& s, const char* name) {
  return s.allocated && (s.kind == SLOT_MEMORY || s.kind == SLOT_MEMORY_REOPEN) && s.name &&
         strcasecmp(s.name, name) == 0;
}

// Reads a whole file through zlib (taking over the descriptor): a new block
// and its size, or null when it is damaged, cannot be read or is larger than
// FILE_SLOT_MAX_READ. The size is what actually decodes: the gzip trailer only
// sizes the first allocation.
static u8* ReadWholeThroughZlib(int fd, size_t* outSize) {
  u8 head[8];
  ssize_t got = pread(fd, head, sizeof head, 0);
  struct stat st;
  i64 hint = fstat(fd, &st) == 0 ? static_cast<i64>(st.st_size) : 0;
  if (got == 8 && head[0] == 0x1F && head[1] == 0x8B && hint >= 4) {
    u8 tail[4];
    if (pread(fd, tail, 4, hint - 4) == 4) hint = LoadLe32(tail);
  }
  // The trailer is outside input: never trust it for more than a first guess.
  if (hint > 16 * 1024 * 1024) hint = 16 * 1024 * 1024;
  gzFile gz = gzdopen(fd, "rb");
  if (!gz) {
    close(fd);
    return nullptr;
  }
  // One byte beyond the expected size: the read that finds the end then
  // needs no larger block (the block is trimmed to what was read).
  i64 capacity = hint > 0 ? hint + 1 : 4096;
  u8* data = static_cast<u8*>(malloc(static_cast<size_t>(capacity)));
  i64 size = 0;
  bool ok = data != nullptr;
  while (ok) {
    if (size == capacity) {
      if (capacity > FILE_SLOT_MAX_READ) {
        ok = false;  // more than the largest file read
        break;
      }
      i64 grown = capacity * 2 > FILE_SLOT_MAX_READ + 1 ? FILE_SLOT_MAX_READ + 1 : capacity * 2;
      u8* bigger = static_cast<u8*>(realloc(data, static_cast<size_t>(grown)));
      if (!bigger) {
        ok = false;
        break;
      }
      data = bigger;
      capacity = grown;
    }
    int n = gzread(gz, data + size, static_cast<unsigned>(capacity - size));
    if (n < 0) ok = false;
    if (n <= 0) break;
    size += n;
  }
  int errnum = Z_OK;
  gzerror(gz, &errnum);
  if (errnum != Z_OK) ok = false;  // a truncated or damaged stream
  if (gzclose(gz) != Z_OK) ok = false;
  if (!ok || size > FILE_SLOT_MAX_READ) {
    free(data);
    return nullptr;
  }
  if (size < capacity) {
    u8* exact = static_cast<u8*>(realloc(data, static_cast<size_t>(size ? size : 1)));
    if (exact) data = exact;
  }
  *outSize = static_cast<size_t>(size);
  return data;
}

u8* ReadWholeFileThroughZlib(const char* path, size_t* size) {
  *size = 0;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  return fd < 0 ? nullptr : ReadWholeThroughZlib(fd, size);
}

u8* ReadWholeFileUnderSearchRoots(const char* name, size_t* size) {
  *size = 0;
  int fd = OpenUnderSearchRoots(name, O_RDONLY);
  return fd < 0 ? nullptr : ReadWholeThroughZlib(fd, size);
}

// Reads the whole file through zlib into the slot's buffer.
static bool ReadWholeFileIntoSlot(FileSlot* s, int fd) {
  size_t size = 0;
  u8* data = ReadWholeThroughZlib(fd, &size);
  if (!data) return false;
  s->buffer = data;
  s->capacity = static_cast<i32>(size);
  s->size = static_cast<i32>(size);
  s->position = 0;
  return true;
}

// A file to read could not be opened: fatal when asked, else the slot is freed.
static int FailedOpen(FileSlot* s, const char* name, int fatal) {
  FreeSlot(s);
  if (fatal) FatalCannotOpen(name);
  return -1;
}

int OpenFileSlot(const char* name, int kind, int initialSize, int fatalIfMissing) {
  if (!gFileSlotsReady) InitFileSlots();
  if (!name) name = "";
  int index = -1;
  if (kind == SLOT_MEMORY || kind == SLOT_MEMORY_REOPEN) {
    for (int i = 0; i < FILE_SLOT_COUNT; ++i) {
      if (!IsKeptBuffer(gFileSlots[i], name)) continue;
      if (kind == SLOT_MEMORY_REOPEN) {
        gFileSlots[i].open = 1;
        gFileSlots[i].position = 0;
        return i;
      }
      ReleaseFileSlot(i);
      index = i;
      break;
    }
    if (kind == SLOT_MEMORY_REOPEN) {
      FatalCannotOpen(name);
      return -1;
    }
  }
  for (int i = 0; index < 0 && i < FILE_SLOT_COUNT; ++i) {
    if (!gFileSlots[i].allocated) index = i;
  }
  bool readKind = kind == SLOT_READ_STREAM || kind == SLOT_WHOLE_FILE;
  if (index < 0 || kind < SLOT_WRITE_STREAM || kind > SLOT_WHOLE_FILE) {
    if (!readKind || fatalIfMissing) FatalCannotOpen(name);
    return -1;
  }
  FileSlot* s = &gFileSlots[index];
  *s = FileSlot{};
  s->open = 1;
  s->allocated = 1;
  s->kind = kind;
  s->name = strdup(name);
  switch (kind) {
    case SLOT_WRITE_STREAM:
      s->stream = OpenFileStream(name, "wb");
      if (!s->stream) return FailedOpen(s, name, 1);
      break;
    case SLOT_READ_STREAM:
    case SLOT_WHOLE_FILE: {
      int fd = OpenUnderSearchRoots(name, O_RDONLY);
      if (fd < 0) return FailedOpen(s, name, fatalIfMissing);
      if (kind == SLOT_READ_STREAM) {
        s->stream = OpenReadStream(fd);
        if (!s->stream) return FailedOpen(s, name, fatalIfMissing);
      } else if (!ReadWholeFileIntoSlot(s, fd)) {
        return FailedOpen(s, name, fatalIfMissing);
      }
      break;
    }
    default:  // SLOT_MEMORY, SLOT_WRITE_ON_CLOSE
      if (initialSize > 0) {
        s->buffer = static_cast<u8*>(malloc(static_cast<size_t>(initialSize)));
        if (s->buffer) s->capacity = initialSize;
      }
      break;
  }
  return index;
}

// Grows the buffer so that `needed` bytes fit, in the steps the callers rely
// on: 30 % of the capacity, at least 100000 bytes.
static bool GrowSlotBuffer(FileSlot* s, i64 needed) {
  i64 capacity = s->capacity;
  while (needed > capacity) {
    i64 step = static_cast<i64>(capacity * 0.3);
    if (step < 100000) step = 100000;
    capacity += step;
  }
  if (capacity > INT32_MAX) return false;
  // realloc can move a large block's pages instead of copying them into fresh
  // ones, each of which would fault in; on failure the old buffer stands.
  u8* bigger = static_cast<u8*>(realloc(s->buffer, static_cast<size_t>(capacity)));
  if (!bigger) return false;
  s->buffer = bigger;
  s->capacity = static_cast<i32>(capacity);
  return true;
}

int WriteFileSlot(int slot, const void* source, int length) {
  FileSlot* s = SlotAt(slot);
  if (!s) return 0;
  if (length <= 0) return 0;
  switch (s->kind) {
    case SLOT_MEMORY:
    case SLOT_WRITE_ON_CLOSE: {
      if (static_cast<i64>(s->size) + length > s->capacity && !GrowSlotBuffer(s, static_cast<i64>(s->size) + length)) {
        return 0;
      }
      memcpy(s->buffer + s->position, source, static_cast<size_t>(length));
      s->position += length;
      if (s->position > s->size) s->size = s->position;
      return length;
    }
    case SLOT_WRITE_STREAM:
      return s->stream ? SDL_RWwrite(s->stream, source, 1, length) : 0;
    default:
      return length;
  }
}

int ReadFileSlot(int slot, void* dest, int length) {
  FileSlot* s = SlotAt(slot);
  if (!s || length <= 0) return 0;
  if (s->kind == SLOT_READ_STREAM) return s->stream ? SDL_RWread(s->stream, dest, 1, length) : 0;
  int available = s->size - s->position;
  int count = length < available ? length : available;
  if (count <= 0 || !s->buffer) return 0;
  memcpy(dest, s->buffer + s->position, static_cast<size_t>(count));
  s->position += count;
  return count;
}

// A file could not be written: fatal when asked, else -1.
static int FailedWrite(const char* name, int fatal) {
  if (fatal) FatalCannotOpen(name);
  return -1;
}

int CloseFileSlot(int slot, int fatalOnError) {
  FileSlot* s = SlotAt(slot);
  if (!s) return -1;
  s->open = 0;
  int result = 0;
  switch (s->kind) {
    case SLOT_WRITE_STREAM:
    case SLOT_READ_STREAM: {
      int closed = s->stream ? SDL_RWclose(s->stream) : 0;
      s->stream = nullptr;
      if (closed != 0 && s->kind == SLOT_WRITE_STREAM) result = -1;
      break;
    }
    case SLOT_MEMORY:
      if (s->size < s->capacity) {
        // Shrunk where it lies, not copied into fresh pages.
        if (s->size == 0) {
          free(s->buffer);
          s->buffer = nullptr;
          s->capacity = 0;
        } else if (u8* exact = static_cast<u8*>(realloc(s->buffer, static_cast<size_t>(s->size)))) {
          s->buffer = exact;
          s->capacity = s->size;
        }
      }
      return 0;
    case SLOT_MEMORY_REOPEN:
      return 0;
    case SLOT_WRITE_ON_CLOSE: {
      SDL_RWops* rw = OpenFileStream(s->name, "wb");
      if (!rw) {
        result = -1;
        break;
      }
      int wrote = s->size > 0 ? SDL_RWwrite(rw, s->buffer, 1, s->size) : 0;
      int closed = SDL_RWclose(rw);
      if (wrote != s->size || closed != 0) result = -1;
      break;
    }
    default:  // SLOT_WHOLE_FILE
      break;
  }
  // Every kind but the kept buffers is released here.
  char* name = s->name;
  s->name = nullptr;
  FreeSlot(s);
  if (result != 0) result = FailedWrite(name ? name : "", fatalOnError);
  free(name);
  return result;
}

void ReleaseFileSlot(int slot) {
  FileSlot* s = SlotAt(slot);
  if (!s) return;
  if (s->open) CloseFileSlot(slot, 1);
  if (s->allocated) FreeSlot(s);
}

void CloseFileSlotByName(const char* name) {
  if (!gFileSlotsReady || !name) return;
  for (int i = 0; i < FILE_SLOT_COUNT; ++i) {
    const FileSlot& s = gFileSlots[i];
    if (s.allocated && s.name && strcasecmp(s.name, name) == 0) ReleaseFileSlot(i);
  }
}

void CloseAllFileSlots() {
  if (!gFileSlotsReady) return;
  for (int i = 0; i < FILE_SLOT_COUNT; ++i) ReleaseFileSlot(i);
  gFileSlotsReady = false;
}

int GetFileSlotSize(int slot) {
  FileSlot* s = SlotAt(slot);
  return s ? s->size : 0;
}

int GetFileSlotBuffer(int slot, u8** buffer, int* size) {
  FileSlot* s = SlotAt(slot);
  if (!s) return 0;
  *buffer = s->buffer;
  *size = s->size;
  return 1;
}
