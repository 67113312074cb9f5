// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/frame_step.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/video.h"

// Data packs and file slots.
void OpenDataPacks() {}
void CloseDataPacks() {}
int PackItemExists(const char*) { return 0; }
u32 PackNameHash(const char*) { return 0; }
u32 PackNameHashAlt(const char*) { return 0; }
int PackHashExists(u32) { return 0; }
void SeekPackHash(u32) {}
i32 GetPackItemSize(u32) { return 0; }
i32 ReadPack(void*, i32) { return 0; }
void PushPackPosition() {}
void PopPackPosition() {}
void CloseAllFileSlots() {}
i32 WriteFileSlot(i32, const void*, i32) { return 0; }
i32 ReadFileSlot(i32, void*, i32) { return 0; }

// Video.
int InitDisplay(int) { return 0; }
void CloseDisplay() {}
void LogDesktopInfo() {}
void GetPanOffset(int* x, int* y) { *x = 0; *y = 0; }
void PresentRect(int, int, int, int) {}

// Random numbers.
i32 LocalRandomRange(i32 lo, i32) { return lo; }

// Language texts.
void LoadLanguage() {}
void UnloadLanguage() {}
char* FormatText(char* dest, int capacity, const char*, const char*, const char*, const char*, const char*,
                 const char*, const char*, const char*, const char*) {
  if (capacity > 0) dest[0] = '\0';
  return dest;
}

// Preferences.
Preferences* gPreferences = nullptr;
void ResetPreferences() {}
void SetDefaultPreferences() {}
void ApplyDetailPreset(i32) {}
void LoadPreferences() {}
void SavePreferences() {}
void FreePreferences() {}

// Frame step.
void GameStep() {}
