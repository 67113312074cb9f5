// Data packs ("./data/*.pk2") and the reference-counted resource cache.
#pragma once

#include "fvn_types.h"

// Opens every pack of the preferences, install and CD folders; called by EngineInit.
void OpenDataPacks();
// Destroys every resource still referenced and closes the packs.
void CloseDataPacks();
// Whether either hash of the name is in some pack.
int PackItemExists(const char* name);
// The two 32-bit name hashes an item may be stored under; PackNameHash also
// keeps the name for the missing-item message.
u32 PackNameHash(const char* name);
u32 PackNameHashAlt(const char* name);
// Whether some open pack holds an item of the hash; never fatal.
int PackHashExists(u32 hash);
// Makes the item current and seeks to its first byte; fatal when missing.
void SeekPackHash(u32 hash);
// The item's size in bytes; fatal when missing.
i32 GetPackItemSize(u32 hash);
// Reads from the current item's pack; a short read is fatal. Returns the count.
i32 ReadPack(void* dest, i32 count);
// Saves and restores the pack cursor around nested readers.
void PushPackPosition();
void PopPackPosition();
