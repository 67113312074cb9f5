// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/frame_step.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/palette_set.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/tarn/tarn.h"

// Port-support library.
void tarn_setgameinfo(const char*, const char*, const char*) {}
void tarn_registeroptions() {}
void tarn_addoption(const char*, char, const char*, int) {}
void tarn_init(int, char**, const char*) {}
int tarn_configbool(const char*) { return 0; }
const char* tarn_prefsdir() { return ""; }
const char* tarn_installdir() { return ""; }
const char* tarn_cdromdir() { return ""; }
int tarn_hascdromdir() { return 0; }
void tarn_setcdromdir(const char*) {}
int tarn_getmountpoint(const char*, char*, int) { return 0; }
void tarn_installclipboardfilter() {}
void tarn_togglegrab() {}
int tarn_getdesktopsize(int*, int*) { return 0; }

// Data packs and file slots.
void OpenDataPacks() {}
void CloseDataPacks() {}
int PackItemExists(const char*) { return 0; }
void PushPackPosition() {}
void PopPackPosition() {}
u32 PackNameHash(const char*) { return 0; }
void SeekPackItem(const char*) {}
int ReadPack(void*, int) { return 0; }
void ReconvertPaletteSets() {}
void CloseAllFileSlots() {}

// Image banks and palette sets.
Surface* GetImageFrame(ImageEntry*, i32, i32, i32) { return nullptr; }
void* PaletteSet::GetTable(i32) { return nullptr; }

// Sound and CD music.
void OpenSound() {}
void CloseSound() {}
void ServiceSounds() {}
void ShowSplash() {}
void OpenCdAudio() {}
void CloseCdAudio() {}
void StartCdMusic(int) {}
void PauseCdMusic() {}
void ResumeCdMusic() {}
void UpdateCdMusic() {}
int GetCdVolume() { return 0; }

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
