// The INI library: reads, edits and writes key=value files in sections.
//
// A file is read whole into an IniFile: sections in file order, each a list of
// entries, one entry per line (a key=value line, a comment line or an empty
// line). Lines before the first "[name]" line form the unnamed section; a key
// there is allowed only when the file is opened leniently. Writing puts every
// line back, so writing, reading and writing again gives the same bytes.
//
// Text format:
//   [name] ;comment      a section line; the rest after ']' is ignored but a comment
//   key = value          key trimmed of trailing blanks and tabs; the value runs to
//                        the end of the line, trailing blanks and tabs trimmed,
//                        leading blanks kept
//   ; text   or   # text a comment line (the text after the mark is kept)
// Carriage returns are ignored everywhere; blanks and tabs before a key are
// skipped. Section names and keys compare ignoring case; a null section name
// matches no section. In a lenient file ini_getvalue and ini_foreach search
// every section, and ini_setvalue, ini_removevalue and ini_iterate use the
// first section whatever the name asked for.
#pragma once

struct IniFile;
struct IniIterator;

// Reads the file. A missing file is created empty unless the open is lenient
// (then null). A parse error is reported on stderr and gives null; an
// unfinished section name at the end is reported but the file is returned.
IniFile* ini_open(const char* path, int lenient);
// An empty file that writes to path; creates (or truncates) it on disk; null
// when it cannot be created.
IniFile* ini_create(const char* path);
// An empty file that writes to path, touching nothing on disk.
IniFile* ini_new(const char* path);
// Frees the file, its sections, entries and iterators; 1, or 0 for null.
int ini_close(IniFile* file);

// The value of the key, or null (missing key, or a key without value).
const char* ini_getvalue(IniFile* file, const char* section, const char* key);
// Replaces the key's value (a copy; null clears it) or adds the entry at the
// end of the section; a section that does not exist is appended. Returns 1.
int ini_setvalue(IniFile* file, const char* section, const char* key, const char* value);
// Removes the key; a section left empty goes too. 1 when something was removed.
int ini_removevalue(IniFile* file, const char* section, const char* key);
// Writes to path (the file's own when null) through a temporary file renamed
// over it. 0 after "INI fopen(wb)" through perror, or a failed write; else 1.
int ini_write(IniFile* file, const char* path);
// 1 when the file was changed since it was read or last written.
int ini_ismodified(IniFile* file);

// An iterator over the entries with keys of the section (null when no section
// matches). It belongs to the file and lives until ini_close; ini_setvalue and
// ini_removevalue on the same section invalidate it.
IniIterator* ini_iterate(IniFile* file, const char* section);
// 1 with the current key and value while on an entry, else 0 (outputs null).
int ini_iteratorget(IniIterator* it, const char** key, const char** value);
// Moves to the next entry with a key; 1 while on an entry.
int ini_iteratornext(IniIterator* it);
// Renames the current entry's key.
void ini_iteratorsetkey(IniIterator* it, const char* key);
// Removes the current entry and moves to the next; 1 while on an entry.
int ini_iteratorremove(IniIterator* it);

// Names of the named sections in file order; null after the last.
const char* ini_firstsection(IniFile* file);
const char* ini_nextsection(IniFile* file);

typedef int (*IniCallback)(IniFile* file, const char* section, const char* key, const char* value, void* user);
// Calls the callback for every entry with a key of the section (of every
// section in a lenient file); returns the sum of the callback's results.
int ini_foreach(IniFile* file, const char* section, IniCallback callback, void* user);
