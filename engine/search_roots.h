// The three folders every read looks in, in order: the preferences folder,
// the install folder and, when one is known, the CD folder.
#pragma once

enum { SEARCH_ROOT_COUNT = 3 };

// Root i (0 preferences, 1 install, 2 CD); null when it is unknown or empty.
const char* GetSearchRoot(int index);
// Joins a root and a relative name into buffer; false when the root is null
// or empty (never a path at the file system's root) or the result does not fit.
bool JoinRootPath(char* buffer, int size, const char* root, const char* relative);
// 1 when the relative name opens for reading under one of the roots.
int OpensUnderSearchRoots(const char* relative);
