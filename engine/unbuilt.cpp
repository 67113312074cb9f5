// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/frame_step.h"
#include "engine/sound.h"
#include "engine/tarn/tarn.h"
#include "engine/video.h"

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

// Data packs.
void OpenDataPacks() {}
void CloseDataPacks() {}
int PackItemExists(const char*) { return 0; }
void PushPackPosition() {}
void PopPackPosition() {}

// Video.
int InitDisplay(int) { return 0; }
void CloseDisplay() {}
void LogDesktopInfo() {}
void GetPanOffset(int* x, int* y) { *x = 0; *y = 0; }
void PresentRect(int, int, int, int) {}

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

// Frame step.
void GameStep() {}
