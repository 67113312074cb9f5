// The three folders every read looks in, in order: the preferences folder,
// the install folder and, when one is known, the CD folder.
//
// Relative names come from scenario data and network peers, so a name is
// only ever joined under a root when it stays inside it (IsSafeRelativeName).
//
// The folder search (FindFirstFile) globs one relative pattern under every
// root in root order and hands out the matching names, each root's in glob's
// sorted order, without their folders.
#pragma once

#include <string>
#include <vector>

enum { SEARCH_ROOT_COUNT = 3 };

// Root i (0 preferences, 1 install, 2 CD); null when it is unknown or empty.
const char* GetSearchRoot(int index);
// 1 for a non-empty name that is not absolute and has no ".." component.
int IsSafeRelativeName(const char* relative);
// A file stem made from a name that came from a file or a peer: its first
// maxLength characters, each letter, digit, space, '-' and '_' kept and any
// other byte (including '.' and '/') made '_'; "scenario" when empty.
std::string MakeSafeFileStem(const char* name, int maxLength);
// Joins a root and a relative name into buffer; false when the root is null
// or empty (never a path at the file system's root), the name is not a safe
// relative name, or the result does not fit.
bool JoinRootPath(char* buffer, int size, const char* root, const char* relative);
// Opens the relative name under the first root where open(2) with the flags
// succeeds; the descriptor, or -1. The full path goes to path when given.
int OpenUnderSearchRoots(const char* relative, int flags, char* path = nullptr, int pathSize = 0);
// 1 when the relative name opens for reading under one of the roots.
int OpensUnderSearchRoots(const char* relative);

// One folder search: the names found and the next one to hand out.
struct FileSearch {
  std::vector<std::string> names;
  size_t next = 0;
};
// Starts a search of the relative pattern ("games/*.g*") under every root; the
// first name (the part after its last '/'), or null when nothing matched or
// the pattern is not a safe relative name. The name lives as long as search.
const char* FindFirstFile(FileSearch* search, const char* pattern);
// The next name of the search, or null after the last.
const char* FindNextFile(FileSearch* search);
