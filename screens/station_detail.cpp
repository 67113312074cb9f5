// The station detail screen: see station_detail.h.
#include "screens/station_detail.h"

#include <cstring>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "gui/dialogs.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"
#include "screens/station_improvements.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

// Builds and runs the station picture and its controls. The fill brings the selected station's
// improvement word into line with its track and copies it to a shown word kept here, and the layer
// builder then turns that word's set bits into picture controls. The picture tools change the
// shown word, style or variant without touching the station, while a played purchase adds its bits
// to both words and dissolves to the new picture. Renames and purchases leave here as game
// commands. After the selection changes, the fill has to run before the shown word is used,
// because that word belongs to the station last filled.
i32 gPendingStationImprovement = 0;

// Each bit from 0 to 29 stands here exactly once. The layer builder walks this table alone, so a
// bit left out would neither be drawn nor have its old layer removed.
const i32 kStationLayerOrder[SD_LAYER_COUNT] = {29, 26, 27, 22, 21, 20, 19, 18, 17, 16, 15, 25, 12, 0, 1,
                                                28, 2,  11, 23, 14, 13, 24, 10, 9,  8,  7,  5,  6,  4, 3};

namespace {

// The BIT_ values are bit positions, not masks, and they also index kLayerCodes. In the rename
// command the station id takes bytes 12 and 13, the name bytes 14 to 43 and a closing zero byte
// 44, which makes 45 bytes.
enum : i32 {
  BIT_STAT1 = 0, BIT_STAT2 = 1, BIT_STAT3 = 2, BIT_PHONE = 3, BIT_GRAPH = 4, BIT_RESTS = 5, BIT_RESTB = 6,
  BIT_CUSTM = 9, BIT_TURNT = 12, BIT_TRAK2 = 13, BIT_TRAK1 = 14, BIT_HOTLB = 15, BIT_HOTLS = 16,
  BIT_ROUND = 21, BIT_ENGIN = 22, BIT_ELEC1 = 23, BIT_ELEC2 = 24, BIT_ELEC3 = 25, BIT_ROAD = 26, BIT_ROADB = 27,
  LAST_TOOL_BIT = 25,
  STYLE_COUNT = 6,
  KIND_COUNT = 13,
  ORDER_BELOW = -2,  // 254
  ORDER_TOP = -1,    // 255
  IMAGE_FLAGS = 3,
  SOUND_BUY = 91,  // "buybu61m.raw"
  TEXT_NOT_ALLOWED = 23,
  HINT_STATION_SCREEN = 7,
  BOX_STYLE_TELL = 1,
  RENAME_BYTES = 45,
  RENAME_NAME_AT = 14,
  RENAME_NAME_MOST = 30,
  BUY_BYTES = 18,
};

// Indexed by improvement bit, so the order has to follow the BIT_ constants: entry 12 is TURNT and
// entry 21 is ROUND.
constexpr const char* kLayerCodes[SD_LAYER_COUNT] = {
    "STAT1", "STAT2", "STAT3", "PHONE", "GRAPH", "RESTS", "RESTB", "SALOO", "POSTO", "CUSTM",
    "SANDT", "WATER", "TURNT", "TRAK2", "TRAK1", "HOTLB", "HOTLS", "LIQID", "REFRG", "GRAIN",
    "WAREH", "ROUND", "ENGIN", "ELEC1", "ELEC2", "ELEC3", "ROAD_", "ROADB", "trees", ""};
// Indexed by picture style, so style 1 gives C and style 5 gives K. The extra element holds the
// string's closing zero.
constexpr char kStyleLetters[STYLE_COUNT + 1] = "VCMTBK";

constexpr i32 Bit(i32 n) { return 1 << n; }

// What the picture shows: the station's normalised word without the pending
// bits, changed by the picture tools; the style and background variant the
// tools chose (-1: the building's and the station's own).
i32 sShownWord = 0;
// The station the shown word, style and variant belong to. When it differs from
// gSelectedStationId, those three are stale until the next fill.
i32 sShownStation = 0;
i32 sStyle = -1;
i32 sVariant = -1;

Window* DetailWindow() { return GetScreenWindow(SCREEN_STATION_DETAIL); }

// The shown station, when it is in use and on the map.
Station* ShownStation() {
  // Ids start at 1; zero or less means that no station is selected, and the result is then null.
  Station* s = gSelectedStationId > 0 ? GetStation(gSelectedStationId) : nullptr;
  return s && !s->removed ? s : nullptr;
}

// The test for an owner above 0 keeps an unowned station from matching when the local company id
// is 0 as well.
bool IsLocalStation(const Station* s) {
  return s && !s->removed && s->owner > 0 && s->owner == gLocalCompanyId;
}

void CellTrack(const Station* s, bool* electrified, bool* doubleTrack) {
  *electrified = *doubleTrack = false;
  // Both results are already false here, so a missing map, a position outside it or a cell without
  // track reads as plain single track.
  if (!gMapCells || s->x < 0 || s->y < 0 || s->x >= gMapWidth || s->y >= gMapHeight) return;
  const MapCell* cell = GetMapCell(s->x, s->y);
  const TrackPiece* piece = cell->trackPiece ? GetTrackPiece(cell->trackPiece) : nullptr;
  if (!piece) return;
  *electrified = (piece->flags & TRACK_ELECTRIC) != 0;
  *doubleTrack = (piece->flags & TRACK_DOUBLE) != 0;
}

bool Electrified(const Station* s) {
  bool electrified, doubleTrack;
  CellTrack(s, &electrified, &doubleTrack);
  return electrified;
}

// A style chosen with the tools comes first, then the building's own. Without a building, or with
// a building style of 6 or more, the answer is 0, so the result can index kStyleLetters.
i32 PictureStyle(const Station* s) {
  if (sStyle >= 0) return sStyle;
  const Building* b = s->building > 0 ? GetBuilding(s->building) : nullptr;
  return b && b->style < STYLE_COUNT ? b->style : 0;
}

void Tell(const char* text) { MessageBox(text, BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

// The picture's area redrawn and the screen updated.
void RepaintPicture() {
  InvalidateRect(0, 0, SD_PICTURE_RIGHT, SD_PICTURE_BOTTOM);
  UpdateScreen(1, 0);
}

void Post(void* command) { PostGameCommand(command); }

void PostRename(i32 station, const char* name) {
  // The buffer starts zeroed, so a null name is sent as an empty one.
  u8 command[RENAME_BYTES] = {};
  InitGameCommand(command, CMD_RENAME_STATION, sizeof command);
  // The id is split low byte first: station 300 becomes 44 and 1.
  command[12] = static_cast<u8>(station);
  command[13] = static_cast<u8>(station >> 8);
  // strncpy writes no closing zero when the name has 30 characters or more, so the byte after the
  // name field is set to zero separately.
  if (name) strncpy(reinterpret_cast<char*>(command + RENAME_NAME_AT), name, RENAME_NAME_MOST);
  command[RENAME_NAME_AT + RENAME_NAME_MOST] = 0;
  Post(command);
}

void BuyImprovements(i32 stationId) {
  if (!gGameState.RuleFlags[RULE_STATION_IMPROVEMENTS]) {
    Tell(GetText(TEXT_NOT_ALLOWED));
    return;
  }
  // The dialog only chooses. Its result stays in gChosenImprovements after it closes and is read
  // from there for the command.
  if (!StationImprovementsDialog(stationId)) return;
  // The world ran under the dialog: post only while the screen and the
  // station, still the local company's, are there.
  if (gScreenMode != SCREEN_STATION_DETAIL || !DetailWindow() || gSelectedStationId != stationId ||
      !IsLocalStation(GetStation(stationId)))
    return;
  u8 command[BUY_BYTES] = {};
  InitGameCommand(command, CMD_BUY_STATION_IMPROVEMENTS, sizeof command);
  command[12] = static_cast<u8>(stationId);
  command[13] = static_cast<u8>(stationId >> 8);
  const u32 bits = gChosenImprovements;
  // The mask goes out low byte first in bytes 14 to 17. Bits 15 and 21 together, 0x00208000, are
  // sent as 0x00, 0x80, 0x20, 0x00.
  for (i32 k = 0; k < 4; ++k) command[14 + k] = static_cast<u8>(bits >> (8 * k));
  Post(command);
}

void StepStation(bool forward) {
  const Company* company = GetLocalCompany();
  if (!company) return;
  const i32 next = forward ? GetNextCompanyStation(company, gSelectedStationId)
                           : GetPreviousCompanyStation(company, gSelectedStationId);
  // A result of zero or less means there is no station to step to, and the screen stays as it is.
  if (next > 0) SetDetailStation(next);
}

// The purchase shown: the bits set on the station and the picture rebuilt,
// with the dissolve from the old picture unless the preferences turn it off.
void PlayPurchase(Station* s, i32 bits) {
  // The selection may have moved without a fill (a mode change to the mode shown).
  if (sShownStation != gSelectedStationId) FillStationDetailWindow();
  // Without loaded preferences the dissolve is played.
  const bool dissolve = !(gPreferences && gPreferences->improvementOption);
  if (dissolve) {
    // The pointer is hidden before the first capture so that it does not become part of the
    // dissolving images. It is shown again at the end of this same branch, which keeps the two
    // calls paired.
    if (gMousePointer) gMousePointer->Hide(0);
    UpdateScreen(1, 0);
    CaptureScreenBefore();
  }
  const bool electrified = Electrified(s);
  // Normalising after the bits are added retires what the purchase replaces: STAT1 (1) with STAT2
  // (2) bought gives 3, which becomes 2.
  s->improvements = NormaliseStationImprovements(s->improvements | bits, electrified);
  // The shown word is updated from its own value and not copied from the station, so changes made
  // with the picture tools survive the purchase.
  sShownWord = NormaliseStationImprovements(sShownWord | bits, electrified);
  BuildStationPictureLayers();
  PlaySound(&gSoundTable[SOUND_BUY], 0, 100, 0, 0);
  if (!dissolve) {
    UpdateScreen(1, 0);
    return;
  }
  UpdateScreen(0, 0);
  // This capture must follow both the rebuild and the update, or the dissolve would end on the old
  // picture.
  CaptureScreenAfter();
  DissolveScreen(SD_DISSOLVE_MS);
  if (gMousePointer) gMousePointer->Show(0);
}

}  // namespace

i32 DeriveStationTrackBits(i32 word, bool electrified, bool doubleTrack) {
  word |= Bit(BIT_TRAK1);
  // These bits are cleared before they are set again, so a word that still carries them from
  // earlier track loses them once the track is no longer electrified or double.
  word &= ~(Bit(BIT_ELEC1) | Bit(BIT_ELEC2) | Bit(BIT_TRAK2));
  if (electrified) word |= Bit(BIT_ELEC1);
  if (doubleTrack) word |= Bit(BIT_TRAK2);
  if (electrified && doubleTrack) word |= Bit(BIT_ELEC2);
  return word;
}

// ROAD_, ROADB, TURNT and ELEC3 are recomputed from the other bits, whatever the word held before:
// TURNT set alone comes out cleared. Running the function again on its own result changes nothing,
// so callers may apply it after each change.
i32 NormaliseStationImprovements(i32 w, bool electrified) {
  const i32 services = Bit(5) | Bit(6) | Bit(7) | Bit(8) | Bit(9);
  w = (w & services) ? w | Bit(BIT_ROAD) : w & ~Bit(BIT_ROAD);
  // Cleared first, so that ELEC3 goes away both when the roundhouse and engine shop are gone and
  // when the track is not electrified.
  w &= ~Bit(BIT_ELEC3);
  if (w & (Bit(BIT_ROUND) | Bit(BIT_ENGIN))) {
    w |= Bit(BIT_TURNT);
    if (electrified) w |= Bit(BIT_ELEC3);
  } else {
    w &= ~Bit(BIT_TURNT);
  }
  w = (w & (Bit(BIT_HOTLB) | Bit(BIT_HOTLS))) ? w | Bit(BIT_ROADB) : w & ~Bit(BIT_ROADB);
  // The largest size is tested first and clears both smaller ones. With all three bits set, 7
  // becomes 4; with the lower two set, 3 becomes 2.
  if (w & Bit(BIT_STAT3)) w &= ~(Bit(BIT_STAT2) | Bit(BIT_STAT1));
  if (w & Bit(BIT_STAT2)) w &= ~Bit(BIT_STAT1);
  if (w & Bit(BIT_RESTB)) w &= ~Bit(BIT_RESTS);
  if (w & Bit(BIT_HOTLB)) w &= ~Bit(BIT_HOTLS);
  if (w & Bit(BIT_PHONE)) w &= ~Bit(BIT_GRAPH);
  return w;
}

// Only the sizes (bits 0 to 2) follow all six style letters, and the two restaurants know just M
// and V. Bit 2 in style 1 gives "SDCSTAT3.imb", bit 5 in style 2 gives "SDMRESTS.imb", and bit 3
// gives "SDVPHONE.imb" in every style. A style out of range counts as 0, and a bit out of range
// gives an empty name.
std::string StationLayerBankName(i32 bit, i32 style) {
  if (bit < 0 || bit >= SD_LAYER_COUNT) return "";
  if (style < 0 || style >= STYLE_COUNT) style = 0;
  char letter = 'V';
  if (bit <= BIT_STAT3) letter = kStyleLetters[style];
  if (bit == BIT_RESTS || bit == BIT_RESTB) letter = style == 2 || style == 5 ? 'M' : 'V';
  return std::string("SD") + letter + kLayerCodes[bit] + ".imb";
}

void BuildStationBackground() {
  Window* window = DetailWindow();
  if (!window) return;
  // The old background goes before the checks below, so a missing station or a bad kind leaves
  // none behind.
  window->RemoveControls(SD_BACKGROUND, SD_BACKGROUND, nullptr);
  const Station* s = ShownStation();
  if (!s) return;
  const i32 variant = sVariant >= 0 ? sVariant : s->kind;
  // A kind outside the table (a damaged game) has no background.
  if (variant < 0 || variant >= KIND_COUNT) return;
  // Kinds count from 0 and the banks from 1: kind 0 loads "sdmbkg1.imb" and kind 12 loads
  // "sdmbkg13.imb".
  const std::string bank = "sdmbkg" + std::to_string(variant + 1) + ".imb";
  PictureLayout record{};
  record.head = ControlAt(SD_BACKGROUND, 0, 0, 0, 0);
  // Placed below the others, so the variant tool can replace the background alone without covering
  // the layers already built.
  record.head.order = ORDER_BELOW;
  record.imageFlags = IMAGE_FLAGS;
  window->AddControl(new Picture(record, ControlTexts{nullptr, nullptr, bank.c_str(), nullptr}));
}

void BuildStationPictureLayers() {
  Window* window = DetailWindow();
  if (!window) return;
  const Station* s = ShownStation();
  // All layers are rebuilt even when one bit changed. A new layer goes on top, so adding just the
  // changed one would break the table's order.
  for (const i32 n : kStationLayerOrder) {
    // Removal comes before the test of the bit, so a bit that has been cleared loses its layer,
    // and without a station the picture is emptied.
    window->RemoveControls(SD_FIRST_LAYER + n, SD_FIRST_LAYER + n, nullptr);
    if (!s || !(sShownWord & Bit(n))) continue;
    const std::string bank = StationLayerBankName(n, PictureStyle(s));
    const char* name = GetText(TEXT_IMPROVEMENT_NAMES + n);
    PictureLayout record{};
    record.head = ControlAt(SD_FIRST_LAYER + n, 0, 0, 0, 0);
    record.head.order = ORDER_TOP;
    record.imageFlags = IMAGE_FLAGS;
    // A name of fewer than two characters is passed as null instead of as a text.
    window->AddControl(new Picture(record, ControlTexts{strlen(name) >= 2 ? name : nullptr, nullptr, bank.c_str(),
                                                        nullptr}));
  }
}

void FillStationDetailWindow() {
  Window* window = DetailWindow();
  if (!window) return;
  // The lock is a counter, so this nests inside the one SetDetailStation raises. It holds the
  // screen back while the controls are being replaced.
  ++gScreenUpdateLock;
  InvalidateScreen();
  // Style and variant chosen with the tools last only for one station. Refilling the same station
  // keeps them, but improvements added to or removed from the picture are lost, because the shown
  // word is built anew.
  if (sShownStation != gSelectedStationId) sStyle = sVariant = -1;
  sShownStation = gSelectedStationId;
  sShownWord = 0;
  Station* s = ShownStation();
  window->Send(MSG_SET_CALLBACK, SD_CARGO, reinterpret_cast<intptr_t>(&DrawStationCargoPicture), 0);
  if (s) {
    bool electrified, doubleTrack;
    CellTrack(s, &electrified, &doubleTrack);
    // The track bits are derived here and nowhere else in this screen; normalising does not touch
    // TRAK1, TRAK2, ELEC1 or ELEC2.
    s->improvements = DeriveStationTrackBits(s->improvements, electrified, doubleTrack);
    // The copy has one byte more than the record's field, so a name that fills the field still
    // ends in zero.
    char name[STATION_NAME_BYTES + 1];
    memcpy(name, s->name, STATION_NAME_BYTES);
    name[STATION_NAME_BYTES] = 0;
    // The name is shown as typed, never as a format.
    window->Send(MSG_SET_CAPTION, SD_NAME, reinterpret_cast<intptr_t>(name), 0);
    s->improvements = NormaliseStationImprovements(s->improvements, electrified);
    // The pending bits come out before normalising, so what depends on them goes too: a pending
    // hotel also leaves ROADB out of the picture. The station's own word keeps both.
    sShownWord = NormaliseStationImprovements(s->improvements & ~gPendingStationImprovement, electrified);
  } else {
    window->Send(MSG_SET_CAPTION, SD_NAME, reinterpret_cast<intptr_t>(""), 0);
  }
  BuildStationBackground();
  BuildStationPictureLayers();
  --gScreenUpdateLock;
}

void SetDetailStation(i32 station) {
  if (station != gSelectedStationId) {
    gSelectedStationId = station;
    // Pending bits belong to the station being left and would otherwise be played on the new one.
    gPendingStationImprovement = 0;
    ++gScreenUpdateLock;
    FillStationDetailWindow();
    --gScreenUpdateLock;
  }
  UpdateScreen(1, 0);
}

void AddStationImprovementBit(i32 n) {
  const Station* s = ShownStation();
  // Bits above 25 are refused; ROAD_ and ROADB among them are set by normalising alone.
  if (!s || n < 0 || n > LAST_TOOL_BIT || (sShownWord & Bit(n))) return;
  // Normalising settles conflicts: adding STAT3 drops the smaller sizes, while adding STAT1 beside
  // STAT3 leaves the word as it was.
  sShownWord = NormaliseStationImprovements(sShownWord | Bit(n), Electrified(s));
  BuildStationPictureLayers();
  RepaintPicture();
}

void RemoveStationImprovementBit(i32 n) {
  const Station* s = ShownStation();
  if (!s || n < 0 || n > LAST_TOOL_BIT || !(sShownWord & Bit(n))) return;
  // Dependent bits follow: removing the last of bits 5 to 9 removes ROAD_ too. Removing a larger
  // size does not bring back a smaller one, since that bit was dropped earlier.
  sShownWord = NormaliseStationImprovements(sShownWord & ~Bit(n), Electrified(s));
  BuildStationPictureLayers();
  RepaintPicture();
}

void SetStationPictureStyle(i32 style) {
  const Station* s = ShownStation();
  // The comparison is with the style in effect, so picking the building's own style before another
  // was chosen does nothing.
  if (!s || style < 0 || style >= STYLE_COUNT || style == PictureStyle(s)) return;
  sStyle = style;
  BuildStationPictureLayers();
  RepaintPicture();
}

void SetStationBackgroundVariant(i32 variant) {
  const Station* s = ShownStation();
  // Before a variant has been chosen, the station's own kind counts as the current one.
  if (!s || variant < 0 || variant >= KIND_COUNT || variant == (sVariant >= 0 ? sVariant : s->kind)) return;
  sVariant = variant;
  BuildStationBackground();
  RepaintPicture();
}

void RefreshStationDetail(i32 update) {
  InvalidateScreen();
  if (update) UpdateScreen(1, 0);
}

// Returns 1 when the purchase was played and its bits were written to the station, and 0 with
// nothing changed when this screen is not showing that station.
i32 ApplyStationImprovement(i32 stationId, i32 bits) {
  if (gScreenMode != SCREEN_STATION_DETAIL || !DetailWindow() || stationId <= 0 || stationId != gSelectedStationId)
    return 0;
  Station* s = ShownStation();
  if (!s) return 0;
  // The executor holds the screen: the dissolve needs it.
  const i32 lock = gScreenUpdateLock;
  gScreenUpdateLock = 0;
  PlayPurchase(s, bits);
  gScreenUpdateLock = lock;
  return 1;
}

int HandleStationDetailScreen(InputEvent* msg) {
  switch (msg->type) {
    case MSG_NONE:
      // While the lock is held the pending bits simply wait for a later idle message.
      if (gPendingStationImprovement && gScreenUpdateLock == 0) {
        const i32 pending = gPendingStationImprovement;
        // Cleared before playing, so the purchase plays once. If the station is gone by now, the
        // bits are dropped.
        gPendingStationImprovement = 0;
        if (Station* s = ShownStation()) PlayPurchase(s, pending);
      }
      ShowTutorialHint(HINT_STATION_SCREEN);
      return 1;
    case MSG_COMMAND:
      switch (msg->id) {
        case SD_NAME: {
          Window* window = DetailWindow();
          Control* field = window ? window->FindControl(SD_NAME) : nullptr;
          // The control's type is checked before the cast, because FindControl returns a plain
          // Control.
          const EditField* edit = field && field->rec.type == CTRL_EDITFIELD ? static_cast<EditField*>(field) : nullptr;
          if (edit && ShownStation()) PostRename(gSelectedStationId, edit->text);
          break;
        }
        case SD_TRAINS: ShowSelectedTrainDetail(); break;
        case SD_COMPANY: ShowSelectedCompanyDetail(); break;
        case SD_PLAYER: ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1); break;
        default: break;
      }
      return 1;
    case MSG_CLICK:
      switch (msg->id) {
        case SD_BUY:
          if (ShownStation()) BuyImprovements(gSelectedStationId);
          break;
        case SD_PREVIOUS: StepStation(false); break;
        case SD_NEXT: StepStation(true); break;
        case SD_MAIN: ChangeScreenMode(SCREEN_MAIN, 1); return 0;
        case SD_LIST: ChangeScreenMode(SCREEN_STATION_LIST, 1); break;
        default: break;
      }
      return 1;
    default:
      return 1;
  }
}
