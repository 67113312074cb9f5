/*
 * Turns INI text into lists of sections and entries, lets callers look up, change and walk them,
 * and writes them back. Parse reads the stream byte by byte through a small state machine, and
 * WriteLines is its counterpart. Lookups by name go through FindSection and FindKey, where the
 * lenient flag decides whether the section name counts. Edits touch memory and set the modified
 * flag; the disk changes when ini_write succeeds, or when ini_create empties the file. The IniFile
 * owns its iterators and the single cursor that ini_firstsection and ini_nextsection share, so two
 * walks over the section names of one file cannot overlap.
 */
#include "engine/tarn/tarn_ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// An absent text differs from an empty one: "key=" has an empty value, while a value cleared
// through ini_setvalue is absent.
typedef std::optional<std::string> Text;

// One line of the file. With all three parts absent it stands for an empty line.
struct IniEntry {
  Text key, value, comment;
};

struct IniSection {
  Text name;
  std::list<IniEntry> entries;
};

// List positions stay valid while other elements are added or erased; the iterators and the
// section cursor depend on that.
typedef std::list<IniSection>::iterator SectionPos;
typedef std::list<IniEntry>::iterator EntryPos;

const char* CStr(const Text& t) { return t ? t->c_str() : nullptr; }

// An absent name on either side never matches, so the unnamed section cannot be found by name.
bool SameName(const Text& name, const char* wanted) {
  return name && wanted && strcasecmp(name->c_str(), wanted) == 0;
}

void TrimTrailingBlanks(std::string* s) {
  while (!s->empty() && (s->back() == ' ' || s->back() == '\t')) s->pop_back();
}

}  // namespace

struct IniIterator {
  IniFile* file;
  SectionPos section;
  EntryPos entry;
};

struct IniFile {
  std::string path;
  bool modified = false;
  bool lenient = false;
  std::list<IniSection> sections;
  SectionPos sectionCursor;
  // Held by pointer, so an iterator handed to a caller keeps its address when this vector grows.
  std::vector<std::unique_ptr<IniIterator>> iterators;
};

namespace {

// The section a lookup or change by name works on.
SectionPos FindSection(IniFile* file, const char* name) {
  // With no sections left, begin() equals end(), so callers test for end() in lenient files too.
  if (file->lenient) return file->sections.begin();
  for (SectionPos s = file->sections.begin(); s != file->sections.end(); ++s) {
    if (SameName(s->name, name)) return s;
  }
  return file->sections.end();
}

EntryPos FindKey(IniSection& section, const char* key) {
  for (EntryPos e = section.entries.begin(); e != section.entries.end(); ++e) {
    if (SameName(e->key, key)) return e;
  }
  return section.entries.end();
}

// Keeps the rule that an iterator rests either on an entry with a key or at the end, never on a
// comment or empty line.
EntryPos SkipToKey(IniSection& section, EntryPos e) {
  while (e != section.entries.end() && !e->key) ++e;
  return e;
}

// The state says which part of a line the next byte belongs to. A newline leads back to
// LINE_START, except in SECTION_NAME, where it joins the name, and in KEY, where it is an error.
enum ParseState { LINE_START, SECTION_NAME, SECTION_REST, KEY, VALUE, COMMENT };

// Reads the stream into the file; false after a reported parse error.
bool Parse(FILE* in, IniFile* file) {
  const char* path = file->path.c_str();
  file->sections.emplace_back();
  IniSection* section = &file->sections.back();
  IniEntry* entry = nullptr;
  ParseState state = LINE_START;
  int line = 1;
  int c;
  // Every byte counts, 255 included: only the real end of the file stops.
  while ((c = getc(in)) != EOF) {
    if (c == '\r') continue;
    switch (state) {
      case LINE_START:
        if (c == '\n') {
          // An entry without parts is stored so that writing puts the empty line back.
          section->entries.emplace_back();
          ++line;
        } else if (c == ' ' || c == '\t') {
        } else if (c == ';' || c == '#') {
          entry = &section->entries.emplace_back();
          entry->comment.emplace();
          state = COMMENT;
        } else if (c == '[') {
          // An unnamed top section that holds nothing at all is not kept.
          if (file->sections.size() == 1 && !section->name && section->entries.empty()) file->sections.clear();
          // The clear above may have freed what section pointed to, so it must be set anew before
          // use.
          section = &file->sections.emplace_back();
          section->name.emplace();
          entry = nullptr;
          state = SECTION_NAME;
        } else if (!section->name && !file->lenient) {
          fprintf(stderr, "Parse error at beginning of %s INI file (line %d)!\n", path, line);
          return false;
        } else {
          entry = &section->entries.emplace_back();
          entry->key.emplace(1, static_cast<char>(c));
          state = KEY;
        }
        break;
      case SECTION_NAME:
        if (c == ']') {
          state = SECTION_REST;
        } else {
          if (c == '\n') ++line;
          section->name->push_back(static_cast<char>(c));
        }
        break;
      case SECTION_REST:
        if (c == ';' || c == '#') {
          // The comment of a section line becomes the section's first entry, so it is written back
          // on a line of its own below the header.
          if (!entry) entry = &section->entries.emplace_back();
          entry->comment.emplace();
          state = COMMENT;
        } else if (c == '\n') {
          ++line;
          state = LINE_START;
        }
        break;
      case KEY:
        // The first '=' ends the key and later ones belong to the value: "a = b=c" gives key "a"
        // and value " b=c". A ';' within a value is kept as well.
        if (c == '=') {
          TrimTrailingBlanks(&*entry->key);
          entry->value.emplace();
          state = VALUE;
        } else if (c == '\n') {
          fprintf(stderr, "Parse error in %s on line %d: end of line before rvalue\n", path, line);
          return false;
        } else {
          entry->key->push_back(static_cast<char>(c));
        }
        break;
      case VALUE:
        if (c == '\n') {
          TrimTrailingBlanks(&*entry->value);
          ++line;
          state = LINE_START;
        } else {
          entry->value->push_back(static_cast<char>(c));
        }
        break;
      case COMMENT:
        if (c == '\n') {
          ++line;
          state = LINE_START;
        } else {
          entry->comment->push_back(static_cast<char>(c));
        }
        break;
    }
  }
  // A last line without a newline ends here, so its value still needs the trimming that the
  // newline branch would have done.
  switch (state) {
    case SECTION_NAME:
      fprintf(stderr, "Parse error in %s: end of file reached while in section name.\n", path);
      break;
    case VALUE:
      TrimTrailingBlanks(&*entry->value);
      break;
    case KEY:
      // A key that the end of the file cuts off has no value either.
      fprintf(stderr, "Parse error in %s on line %d: end of line before rvalue\n", path, line);
      return false;
    default:
      break;
  }
  return true;
}

// Writes the file's lines to the stream; false when a write failed.
bool WriteLines(IniFile* file, FILE* out) {
  for (IniSection& s : file->sections) {
    if (s.name) fprintf(out, "[%s]\n", s.name->c_str());
    for (IniEntry& e : s.entries) {
      // The blank after the value is trimmed again on reading, so "k=v " comes back as "v" and
      // does not grow with each save.
      if (e.key) fprintf(out, "%s=%s ", e.key->c_str(), e.value ? e.value->c_str() : "");
      if (e.comment) fprintf(out, " ;%s", e.comment->c_str());
      fputc('\n', out);
    }
  }
  // The stream's error flag stays set once a write fails, so one test at the end covers all the
  // calls above.
  return !ferror(out);
}

}  // namespace

IniFile* ini_new(const char* path) {
  IniFile* file = new IniFile;
  file->path = path ? path : "";
  file->sectionCursor = file->sections.end();
  return file;
}

IniFile* ini_create(const char* path) {
  FILE* f = fopen(path, "wb");
  if (!f) return nullptr;
  fclose(f);
  return ini_new(path);
}

IniFile* ini_open(const char* path, int lenient) {
  FILE* in = fopen(path, "rb");
  if (!in) {
    // errno still holds the reason fopen failed. Other failures, such as denied access, give null
    // and create nothing.
    if (errno == ENOENT && !lenient) return ini_create(path);
    return nullptr;
  }
  IniFile* file = nullptr;
  try {
    file = ini_new(path);
    file->lenient = lenient != 0;
    if (!Parse(in, file)) {
      ini_close(file);
      file = nullptr;
    }
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    perror("malloc");
    // file is still null if ini_new itself ran out of memory; ini_close accepts that.
    ini_close(file);
    file = nullptr;
  }
  fclose(in);
  if (file) file->sectionCursor = file->sections.end();
  return file;
}

int ini_close(IniFile* file) {
  if (!file) return 0;
  delete file;
  return 1;
}

const char* ini_getvalue(IniFile* file, const char* section, const char* key) {
  if (!file) return nullptr;
  for (SectionPos s = file->sections.begin(); s != file->sections.end(); ++s) {
    if (!file->lenient && !SameName(s->name, section)) continue;
    EntryPos e = FindKey(*s, key);
    // The first match ends the search even if its value is absent, so a lenient search does not go
    // on to later sections.
    if (e != s->entries.end()) return CStr(e->value);
    if (!file->lenient) break;
  }
  return nullptr;
}

int ini_setvalue(IniFile* file, const char* section, const char* key, const char* value) {
  SectionPos s = FindSection(file, section);
  if (s == file->sections.end()) {
    s = file->sections.emplace(file->sections.end());
    if (section) s->name = section;
  }
  EntryPos e = FindKey(*s, key);
  if (e == s->entries.end()) {
    e = s->entries.emplace(s->entries.end());
    e->key = key;
  }
  // The new text is built before the old one is replaced, so value may point into the current
  // value.
  e->value = value ? Text(value) : std::nullopt;
  file->modified = true;
  return 1;
}

int ini_removevalue(IniFile* file, const char* section, const char* key) {
  SectionPos s = FindSection(file, section);
  if (s == file->sections.end()) return 0;
  EntryPos e = FindKey(*s, key);
  if (e == s->entries.end()) return 0;
  s->entries.erase(e);
  // Comment and empty lines count as entries, so a section that still has one stays.
  if (s->entries.empty()) {
    // A cursor left on the erased section would dangle; at the end, ini_nextsection simply returns
    // null.
    if (file->sectionCursor == s) file->sectionCursor = file->sections.end();
    file->sections.erase(s);
  }
  file->modified = true;
  return 1;
}

int ini_write(IniFile* file, const char* path) {
  if (!file) return 0;
  std::string target = path ? path : file->path;
  // The temporary file lies in the target's folder, because rename cannot cross file systems. For
  // "/a/b.ini" and process 42 it is "/a/b.ini.42.tmp".
  std::string temp = target + "." + std::to_string(getpid()) + ".tmp";
  // O_EXCL makes the open fail when the name is already taken, so no existing file is overwritten.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!out) {
    perror("INI fopen(wb)");
    if (fd >= 0) {
      // Without a stream nothing else owns the descriptor, so it is closed by hand.
      close(fd);
      unlink(temp.c_str());
    }
    return 0;
  }
  // A rewritten file keeps the mode the old one had.
  struct stat old;
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  bool ok = WriteLines(file, out);
  // fclose comes first in the expression so that it runs even after a failed write. It flushes the
  // buffer, so a full disk may show up only here.
  ok = (fclose(out) == 0) && ok;
  // Until the rename the target is untouched, so a failure costs only the temporary file.
  if (!ok || rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return 0;
  }
  file->modified = false;
  return 1;
}

int ini_ismodified(IniFile* file) { return file && file->modified ? 1 : 0; }

IniIterator* ini_iterate(IniFile* file, const char* section) {
  if (!file) return nullptr;
  SectionPos s = FindSection(file, section);
  if (s == file->sections.end()) return nullptr;
  auto it = std::make_unique<IniIterator>();
  it->file = file;
  it->section = s;
  // A section without keys still gives an iterator, one that starts at the end.
  it->entry = SkipToKey(*s, s->entries.begin());
  file->iterators.push_back(std::move(it));
  return file->iterators.back().get();
}

int ini_iteratorget(IniIterator* it, const char** key, const char** value) {
  bool on = it && it->entry != it->section->entries.end();
  if (key) *key = on ? CStr(it->entry->key) : nullptr;
  if (value) *value = on ? CStr(it->entry->value) : nullptr;
  return on ? 1 : 0;
}

int ini_iteratornext(IniIterator* it) {
  if (!it || it->entry == it->section->entries.end()) return 0;
  it->entry = SkipToKey(*it->section, std::next(it->entry));
  return it->entry != it->section->entries.end() ? 1 : 0;
}

void ini_iteratorsetkey(IniIterator* it, const char* key) {
  if (!it || it->entry == it->section->entries.end() || !key) return;
  // Other entries are not checked for the same key; if two share it, FindKey returns the first.
  it->entry->key = key;
  it->file->modified = true;
}

int ini_iteratorremove(IniIterator* it) {
  if (!it || it->entry == it->section->entries.end()) return 0;
  // erase returns the entry that follows. Unlike ini_removevalue, this keeps a section that
  // becomes empty, since the iterator still refers to it.
  it->entry = SkipToKey(*it->section, it->section->entries.erase(it->entry));
  it->file->modified = true;
  return it->entry != it->section->entries.end() ? 1 : 0;
}

const char* ini_firstsection(IniFile* file) {
  if (!file) return nullptr;
  file->sectionCursor = file->sections.begin();
  while (file->sectionCursor != file->sections.end() && !file->sectionCursor->name) ++file->sectionCursor;
  return file->sectionCursor != file->sections.end() ? file->sectionCursor->name->c_str() : nullptr;
}

const char* ini_nextsection(IniFile* file) {
  // At the end the cursor stays there, so further calls keep returning null until ini_firstsection
  // restarts the walk.
  if (!file || file->sectionCursor == file->sections.end()) return nullptr;
  do {
    ++file->sectionCursor;
  } while (file->sectionCursor != file->sections.end() && !file->sectionCursor->name);
  return file->sectionCursor != file->sections.end() ? file->sectionCursor->name->c_str() : nullptr;
}

int ini_foreach(IniFile* file, const char* section, IniCallback callback, void* user) {
  if (!file || !callback) return 0;
  int sum = 0;
  for (IniSection& s : file->sections) {
    if (!file->lenient && !SameName(s.name, section)) continue;
    for (IniEntry& e : s.entries) {
      // The callback must not remove the entry it is called for, because the loop still steps on
      // from it.
      if (e.key) sum += callback(file, CStr(s.name), e.key->c_str(), CStr(e.value), user);
    }
    if (!file->lenient) break;
  }
  return sum;
}
