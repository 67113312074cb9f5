// The three folders every read looks in, in order: the preferences folder,
// the install folder and, when one is known, the CD folder.
//
// Relative names come from scenario data and network peers, so a name is
// only ever joined under a root when it stays inside it (IsSafeRelativeName).
#pragma once

enum { SEARCH_ROOT_COUNT = 3 };

// Root i (0 preferences, 1 install, 2 CD); null when it is unknown or empty.
const char* GetSearchRoot(int index);
// 1 for a non-empty name that is not absolute and has no ".." component.
int IsSafeRelativeName(const char* relative);
// Joins a root and a relative name into buffer; false when the root is null
// or empty (never a path at the file system's root), the name is not a safe
// relative name, or the result does not fit.
bool JoinRootPath(char* buffer, int size, const char* root, const char* relative);
// Opens the relative name under the first root where open(2) with the flags
// succeeds; the descriptor, or -1. The full path goes to path when given.
int OpenUnderSearchRoots(const char* relative, int flags, char* path = nullptr, int pathSize = 0);
// 1 when the relative name opens for reading under one of the roots.
int OpensUnderSearchRoots(const char* relative);
