/*
 * Keeps the player's settings in memory and moves them to and from a fixed-size file together with
 * three records owned elsewhere. A load resets all the records, overwrites them with the file's
 * bytes, then either range-checks the result or replaces it with defaults for the machine and
 * saves those. The valid words steer this: a reset clears the one in Preferences, filling the
 * defaults sets it, and a save does nothing unless all four are set. The toolkit's and
 * rasteriser's records are reached through gPreferencesHooks, where null entries are skipped.
 */
#include "engine/preferences.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/cd_music.h"
#include "engine/engine_state.h"
#include "engine/machine_info.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/random.h"
#include "engine/search_roots.h"

Preferences* gPreferences = nullptr;
PreferencesHooks gPreferencesHooks = {};

namespace {

// The records of the toolkit and the rasteriser, null while they have none.
GuiOptions* CarriedGuiOptions() { return gPreferencesHooks.guiOptions ? *gPreferencesHooks.guiOptions : nullptr; }
// The hook holds the address of the module's own pointer, so each call sees the record that is
// current then.
RasterizerSettings* CarriedRasterizerSettings() {
  return gPreferencesHooks.rasterizerSettings ? *gPreferencesHooks.rasterizerSettings : nullptr;
}

const char kPrefsFileName[] = "fvn_zqc.cfg";
const i32 kMapViewControlType = 16;

// File offsets of the records.
enum : int {
  // Preferences is 611 bytes, so GuiOptions starts at 4 + 611 = 615 and the last three records
  // share the remaining 96 bytes.
  PREFS_AT = 4,
  GUI_OPTIONS_AT = PREFS_AT + sizeof(Preferences),
  RASTERIZER_AT = GUI_OPTIONS_AT + sizeof(GuiOptions),
  DISPLAY_AT = RASTERIZER_AT + sizeof(RasterizerSettings),
};
static_assert(DISPLAY_AT + sizeof(DisplaySettings) == PREFS_FILE_SIZE, "the four records make the file");

// Detail presets 1..5: the words at bytes 8 to 52.
struct DetailPreset {
  // The number in each name is the byte offset of the field it fills in Preferences: f32 goes to
  // nearViewLimit at byte 32.
  i32 f8, f12, f16, f20, f24, f28, f32, f36, f40, f44, f48, f52;
};
const DetailPreset kDetailPresets[5] = {
    {2, 1, 0, 1, 3, 4, 3, 1, 0, 4, 0, 5},
    {3, 2, 1, 2, 3, 4, 4, 2, 0, 4, 0, 5},
    {3, 2, 2, 3, 3, 5, 4, 2, 0, 4, 0, 5},
    {3, 3, 2, 3, 3, 5, 4, 2, 0, 4, 0, 5},
    {4, 3, 3, 3, 3, 5, 4, 2, 0, 4, 0, 5},
};

void SetPresetFields(Preferences* p, i32 preset) {
  // Preset 0 means levels chosen one by one, so it must leave the fields alone; the check also
  // keeps the index inside the table.
  if (preset < 1 || preset > 5) return;
  const DetailPreset& d = kDetailPresets[preset - 1];
  p->detail8 = d.f8;
  p->detail12 = d.f12;
  p->farViewLimit = d.f16;
  p->detail20 = d.f20;
  p->detail24 = d.f24;
  p->detail28 = d.f28;
  p->nearViewLimit = d.f32;
  p->detail36 = d.f36;
  p->mainViewLayout = d.f40;
  p->detail44 = d.f44;
  p->invalidateAfterViewChange = d.f48;
  p->colourFillLevel = d.f52;
}

// Both ends are inclusive, so 0..39 becomes 1..40. The local generator is used so that the draw
// does not advance the game's shared sequence.
i32 RandomPortrait() { return LocalRandomRange(0, 39) + 1; }

// The value when it lies in [lo, hi], else the fallback.
i32 InRange(i32 value, i32 lo, i32 hi, i32 fallback) { return value >= lo && value <= hi ? value : fallback; }

// Reads up to PREFS_FILE_SIZE bytes of the first copy of the file that opens; the count read.
size_t ReadPrefsFile(u8* data) {
  int fd = OpenUnderSearchRoots(kPrefsFileName, O_RDONLY);
  if (fd < 0) return 0;
  size_t got = 0;
  while (got < PREFS_FILE_SIZE) {
    // One read may return fewer bytes than asked for, hence the loop. A longer file is cut at
    // PREFS_FILE_SIZE and its rest goes unnoticed.
    ssize_t n = read(fd, data + got, PREFS_FILE_SIZE - got);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both stop here; the short count then makes LoadPreferences
    // reject the data.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got;
}

// Makes a loaded file safe to use: texts end within their fields, and every
// number that picks a table row or a mode is in range (else its default).
void CheckLoadedRecords(const DisplaySettings& fresh) {
  Preferences* p = gPreferences;
  // Each MAX is the index of the last permitted zero: playerName has 31 bytes, so index 30 is its
  // end.
  p->playerName[PREFS_PLAYER_NAME_MAX] = '\0';
  p->biography[PREFS_BIOGRAPHY_MAX] = '\0';
  p->sessionName[PREFS_SESSION_NAME_MAX] = '\0';
  p->lastCompanyName[PREFS_COMPANY_NAME_MAX] = '\0';

  i32 preset = p->detailPreset;
  if (preset < 0 || preset > 5) {
    // Uses the clock stored in the file, not a new measurement: 200 MHz gives preset 3.
    // SetPresetFields is called directly, so no redraw hooks run during a load.
    preset = DetailPresetForMhz(p->processorMhz);
    SetPresetFields(p, preset);
    p->detailPreset = preset;
  }
  p->mainViewLayout = InRange(p->mainViewLayout, 0, 4, 0);
  p->companyFlags = InRange(p->companyFlags, 0, 2, 1);
  u16 portrait = p->portrait;
  if (portrait < 1 || portrait > 40) p->portrait = static_cast<u16>(RandomPortrait());
  p->nextTip = InRange(p->nextTip, 0, 0x7fffffff, 0);
  p->netTest540 = InRange(p->netTest540, 0, 5, 0);
  p->netTest544 = InRange(p->netTest544, 0, 6, 0);
  p->netTest560 = InRange(p->netTest560, 0, 4, 0);
  p->cashSound = InRange(p->cashSound, 0, 2, 0);
  p->yearEndReport = InRange(p->yearEndReport, 0, 2, 0);
  p->autosave = InRange(p->autosave, 0, 4, 0);

  DisplaySettings* d = gDisplaySettings;
  // The loaded record has already replaced the reset values, so the fallbacks come from the copy
  // taken before.
  d->screenMode = InRange(d->screenMode, SCREEN_MODE_WINDOW, SCREEN_MODE_640, fresh.screenMode);
  d->eightBit = InRange(d->eightBit, 0, 1, fresh.eightBit);
  d->pixelFormatOverride = InRange(d->pixelFormatOverride, 0, 2, fresh.pixelFormatOverride);
  // -1 must pass, because LoadPreferences turns it into a real volume afterwards.
  d->cdVolume = InRange(d->cdVolume, -1, 100, fresh.cdVolume);
  d->effectsVolume = InRange(d->effectsVolume, 0, 100, fresh.effectsVolume);
}

}  // namespace

i32 DetailPresetForMhz(i32 mhz) {
  // A clock of 0 or less also lands here.
  if (mhz <= 69) return 1;
  if (mhz <= 119) return 2;
  if (mhz <= 219) return 3;
  if (mhz <= 349) return 4;
  return 5;
}

void ResetPreferences() {
  if (gPreferencesHooks.resetGuiOptions) gPreferencesHooks.resetGuiOptions();
  if (gPreferencesHooks.resetRasterizerSettings) gPreferencesHooks.resetRasterizerSettings();
  ResetDisplaySettings();
  if (!gPreferences) {
    // Aborting on failure lets callers use gPreferences unchecked after a reset.
    gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
    if (!gPreferences) abort();
  }
  // Only the valid word changes in an existing record; until it is set again, SavePreferences
  // writes nothing.
  gPreferences->valid = 0;
}

void SetDefaultPreferencesForMachine(i32 mhz, i32 memoryMb) {
  if (!gPreferences) {
    gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
    if (!gPreferences) abort();
  }
  // Zeroed first: no byte of earlier memory reaches the file or another player.
  memset(static_cast<void*>(gPreferences), 0, sizeof(Preferences));
  Preferences* p = gPreferences;
  p->valid = 1;
  // The record was just zeroed and every preset has layout 0, so this call never relays a layout
  // change, though the redraw and update hooks still run.
  ApplyDetailPreset(DetailPresetForMhz(mhz));

  p->processorMhz = mhz;
  // This limit is separate from the preset's: 150 MHz and 200 MHz both get preset 3, but only 150
  // counts as slow.
  p->slowMachine = mhz <= 179 ? 1 : 0;
  p->richGraphics = memoryMb > 27 ? 1 : 0;
  p->buildingImageSet = memoryMb > 27 ? 1 : 0;

  p->detail24 = 3;
  p->mainViewLayout = 0;
  p->detail44 = 4;
  p->invalidateAfterViewChange = 0;
  p->colourFillLevel = 5;
  p->option84 = 1;
  p->companyFlags = 1;
  p->panelMovies = 1;
  p->editorUndo = 1;
  p->playIntro = 1;
  CopyTextBounded(p->playerName, GetText(51), PREFS_PLAYER_NAME_MAX);
  p->portrait = static_cast<u16>(RandomPortrait());
  CopyTextBounded(p->biography, GetText(52), PREFS_BIOGRAPHY_MAX);
  CopyTextBounded(p->sessionName, GetText(53), PREFS_SESSION_NAME_MAX);
  p->showTips = 1;
  p->showHints = 1;
  p->lastLogo = -1;
  p->edgeScrolling = 1;
}

void SetDefaultPreferences() {
  // A value left at 0 leads to the lowest preset, the slow-machine flag or the plain graphics.
  int mhz = 0, mb = 0;
  GetMachineInfo(&mhz, &mb);
  SetDefaultPreferencesForMachine(mhz, mb);
}

void ApplyDetailPreset(i32 preset) {
  Preferences* p = gPreferences;
  if (!p) return;
  // Remembered before the preset overwrites it, so that the main view is relayed only on a real
  // change.
  i32 layout = p->mainViewLayout;
  SetPresetFields(p, preset);
  p->detailPreset = preset;
  const PreferencesHooks& h = gPreferencesHooks;
  if (h.redrawControlsOfType) h.redrawControlsOfType(kMapViewControlType, 0, 0, 9999, 9999);
  if (p->mainViewLayout != layout && h.setMainViewLayout) h.setMainViewLayout(p->mainViewLayout);
  if (h.updateScreen) h.updateScreen(1, 0);
}

void LoadPreferences() {
  ResetPreferences();
  // Must be taken after the reset and before the file's bytes are copied in, since
  // CheckLoadedRecords falls back to these values.
  DisplaySettings fresh = *gDisplaySettings;
  u8 data[PREFS_FILE_SIZE];
  size_t got = ReadPrefsFile(data);
  // The magic is stored low byte first: 9071 is 0x236F, so the file begins 0x6F, 0x23, 0, 0. The
  // length is tested first, so bytes that were never read are not examined.
  bool usable = got == PREFS_FILE_SIZE && data[0] == (PREFS_FILE_MAGIC & 0xff) &&
                data[1] == (PREFS_FILE_MAGIC >> 8) && data[2] == 0 && data[3] == 0;
  if (usable) {
    // Fetched after ResetPreferences, whose hooks may change where the records are.
    GuiOptions* gui = CarriedGuiOptions();
    RasterizerSettings* rasterizer = CarriedRasterizerSettings();
    // The records are stored raw: their bytes are the file's.
    memcpy(static_cast<void*>(gPreferences), data + PREFS_AT, sizeof(Preferences));
    if (gui) memcpy(static_cast<void*>(gui), data + GUI_OPTIONS_AT, sizeof(GuiOptions));
    if (rasterizer) memcpy(static_cast<void*>(rasterizer), data + RASTERIZER_AT, sizeof(RasterizerSettings));
    memcpy(static_cast<void*>(gDisplaySettings), data + DISPLAY_AT, sizeof(DisplaySettings));
    // A record marked invalid would never be saved again: start afresh instead.
    usable = gPreferences->valid && (!gui || gui->valid) && (!rasterizer || rasterizer->valid) &&
             gDisplaySettings->valid;
    // Undoes the copy in the other records too; the defaults below refill only Preferences.
    if (!usable) ResetPreferences();
  }
  if (usable) {
    CheckLoadedRecords(fresh);
  } else {
    SetDefaultPreferences();
    SavePreferences();
  }
  const GuiOptions* gui = CarriedGuiOptions();
  if (gui && gPreferencesHooks.softwarePointer) *gPreferencesHooks.softwarePointer = gui->softwarePointer;
  // "Ask the mixer" becomes the mixer's CD volume. A system without the mixer
  // device has nothing to ask, and reading its 0 would silence the music for
  // good, so the music then starts at full volume.
  if (gDisplaySettings->cdVolume < 0) gDisplaySettings->cdVolume = HasMixerDevice() ? GetCdVolume() : 100;
  gPreferences->gradeLabels = 0;
}

void SavePreferences() {
  const GuiOptions* gui = CarriedGuiOptions();
  const RasterizerSettings* rasterizer = CarriedRasterizerSettings();
  // The file is written whole or not at all: one missing record would leave a gap in the fixed
  // layout.
  if (!gPreferences || !gui || !rasterizer || !gDisplaySettings) return;
  if (!gPreferences->valid || !gui->valid || !rasterizer->valid || !gDisplaySettings->valid) return;
  u8 data[PREFS_FILE_SIZE];
  data[0] = PREFS_FILE_MAGIC & 0xff;
  data[1] = PREFS_FILE_MAGIC >> 8;
  data[2] = 0;
  data[3] = 0;
  memcpy(data + PREFS_AT, static_cast<const void*>(gPreferences), sizeof(Preferences));
  memcpy(data + GUI_OPTIONS_AT, static_cast<const void*>(gui), sizeof(GuiOptions));
  memcpy(data + RASTERIZER_AT, static_cast<const void*>(rasterizer), sizeof(RasterizerSettings));
  memcpy(data + DISPLAY_AT, static_cast<const void*>(gDisplaySettings), sizeof(DisplaySettings));
  // The profile and the installation id are the player's own: readable by them alone.
  WritePrefsFile(kPrefsFileName, data, sizeof data, 0600);
}

void FreePreferences() {
  // Matches the calloc in the reset and default functions. With the pointer null,
  // ApplyDetailPreset and SavePreferences return early, and a later load allocates a new record.
  free(gPreferences);
  gPreferences = nullptr;
}
