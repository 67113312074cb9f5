// The info panel of the in-game screen: see info_panel.h.
#include "screens/info_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/map_view.h"
#include "gui/picture.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "screens/notice_services.h"
#include "screens/screen_manager.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "truncate.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// Switches the in-game panel between its pages and draws the two that are pictures.
// SetInfoPanelMode is the one place that changes the mode: it turns a request down or records the
// object and the time, hides the other control groups and sets up the new page. Drawing comes
// later, when DrawDeliveryReportPanel or DrawMessagePanel reads gPanelTripReport or gPanelMessage,
// so the record must be filled before the switch. TakeMessageBank loads the picture that
// DrawMessagePanel draws, and the two share sMessageBank. The movie functions go through the same
// switch and so obey the lock as well.
i32 gInfoPanelMode = PANEL_MODE_NONE;
i32 gInfoPanelObject = -1;
// Ticks at the last accepted switch. A request for the page and object already shown leaves it
// alone unless forced, so repeating a request does not lengthen the page's stay.
u32 gInfoPanelTime = 0;
TripReport gPanelTripReport = {};
CompanyMessage gPanelMessage = {};

namespace {

enum : i32 {
  GROUP_RESTING = 275,
  GROUP_MOVIE = 273,
  GROUP_VIEW = 271,
  GROUP_PICTURE = 272,
  GROUP_BITS = 3,
  MOVIE_CONTROL = 251,
  PANEL_PICTURE = 265,
  LOCK_CONTROL = 270,
  VIEW_CAPTION = 355,
  LOCK_FRAME_ON = 1,
  LOCK_FRAME_OFF = 2,
  ZOOM_MESSAGE = 7,
  ZOOM_OBJECT = 5,
  TEXT_PANEL_VIEW_STATUS = 241,
  TEXT_LINE_BREAK = 1,
  TEXT_REPORT_NO_CARGO = 110,
  TEXT_REPORT_TRAIN = 130,
  TEXT_REPORT_FROM = 131,
  TEXT_REPORT_TO = 132,
  TEXT_REPORT_REVENUE = 133,
  TEXT_REPORT_SHARE = 134,
  TEXT_REPORT_DEDUCTION = 135,
  TEXT_REPORT_NET = 136,
  BASE_BANK = 48,  // "brbase.imb"
  PALETTE_SLOT = 16,
  LAYERS = 3,
  MONEY_WIDTH = 11,
  NUMBER_WIDTH = 10,
  PORTRAIT_FIRST = 1,
  PORTRAIT_LAST = 40,
  MESSAGE_COLOUR_PLAYER = 10,
  REPORT_TEXT_BYTES = 2048,
  // The cash register.
  CASH_SOUND_FIRST = 72,  // "chin161m.raw" .. "chin361m.raw"
  CASH_SOUND_COUNT = 3,
  CASH_RING_GAP_MS = 150,
  CASH_VOLUME = 100,
  CASH_VOLUME_QUIET = 75,
};

constexpr f32 kFullShare = 0.99f;  // a share below it shows what other companies' track cost

// The bank of the company message shown in mode 7 (one reference), or null.
ImageBank* sMessageBank = nullptr;

// Two modes can share a group, so the group alone does not tell what is shown. The 0 for other
// modes matches no group, which makes SetInfoPanelMode hide all four for PANEL_MODE_NONE.
i32 GroupOf(i32 mode) {
  switch (mode) {
    case PANEL_MODE_DEFAULT: return GROUP_RESTING;
    case PANEL_MODE_MOVIE: return GROUP_MOVIE;
    case PANEL_MODE_TRAIN:
    case PANEL_MODE_STATION: return GROUP_VIEW;
    case PANEL_MODE_TRIP_REPORT:
    case PANEL_MODE_MESSAGE: return GROUP_PICTURE;
    default: return 0;
  }
}

// Gives back the one reference and clears the pointer, so a second call does nothing and a later
// draw finds no stale bank.
void ReleaseMessageBank() {
  if (!sMessageBank) return;
  ReleaseResource(sMessageBank);
  sMessageBank = nullptr;
}

// The logo of the shown message's company, else the portrait of the player
// it is about, in place of the previous message's (taken before that one is
// let go, so that a bank both use stays loaded).
void TakeMessageBank() {
  // Without the window manager (the headless runner) there is no panel to draw.
  if (!IsWindowManagerRunning()) {
    ReleaseMessageBank();
    return;
  }
  char name[16] = "";
  bool named = false;
  if (gPanelMessage.company > 0) {
    const Company* company = GetCompany(gPanelMessage.company);
    // A message that names a company never falls back to a portrait: if the company or its logo
    // name is not found, the bank stays null and the panel shows only its base.
    named = company && FormatCompanyLogoName(company->logo, name, sizeof name);
  } else if (const Player* player = GetPlayer(GetMessagePlayer(gPanelMessage))) {
    named = FindPanelPortraitBank(player->portrait, name, sizeof name);
  }
  ImageBank* bank = named ? AcquireImageBank(name) : nullptr;
  ReleaseMessageBank();
  sMessageBank = bank;
}

// Asks the history for the entry at gShownHistoryIndex. With no such entry, or one of another
// kind, the answer is false and ShowObjectView uses the nearer or farther object zoom setting and
// an empty caption.
bool ShowsCompanyMessage() {
  i32 kind = -1;
  return GetHistoryMessage(gShownHistoryIndex, &kind, nullptr) != nullptr && kind == HISTORY_COMPANY_MESSAGE;
}

void SetCallback(i32 id, PictureDrawCallback callback) {
  SendGuiMessage(MSG_SET_CALLBACK, id, reinterpret_cast<intptr_t>(callback), 0);
}

// Modes 2 and 3: the small view on the object, named in its status text.
void ShowObjectView(i32 mode, i32 object) {
  // Recorded whether or not the lock is set. A locked panel never gets here through
  // SetInfoPanelMode, so these keep naming the train or station shown last before locking.
  gGameState.InfoPanelPinnedMode = mode;
  gGameState.InfoPanelPinnedObject = object;
  // The cast gives null when the control is absent or is no map view; zoom and rotation are then
  // skipped, while the texts and the lock frame are still set.
  if (MapView* small = dynamic_cast<MapView*>(FindControl(PANEL_VIEW_CONTROL))) {
    SetViewportZoom(&small->view, ShowsCompanyMessage() ? ZOOM_MESSAGE : ZOOM_OBJECT);
    if (const Viewport* main = GetMainMapViewState()) SetViewportRotation(&small->view, main->rotation);
  }
  SendGuiMessage(MSG_SHOW_GROUP, GROUP_VIEW, GROUP_BITS, 0);
  char name[64] = "";
  if (mode == PANEL_MODE_STATION) {
    // SetInfoPanelMode checks that a train exists but not a station. For a missing station the
    // name stays empty and the status text is built around that.
    if (const Station* station = GetStation(object)) CopyTextBounded(name, station->name, STATION_NAME_BYTES - 1);
  } else {
    GetTrainName(GetTrain(object), name, sizeof name);
  }
  char status[256];
  FormatText(status, sizeof status, GetText(TEXT_PANEL_VIEW_STATUS), name);
  SendGuiMessage(MSG_SET_STATUS_TEXT, PANEL_VIEW_CONTROL, reinterpret_cast<intptr_t>(status), 0);
  SendGuiMessage(MSG_SET_FRAME, LOCK_CONTROL, gGameState.InfoPanelPinned ? LOCK_FRAME_ON : LOCK_FRAME_OFF, 0);
  char caption[COMPANY_MESSAGE_TEXT_BYTES] = "";
  // gPanelMessage may still hold an older message, so its text is used only while the history
  // shows a company message. Otherwise the empty caption is sent, which wipes the one left by the
  // previous view.
  if (ShowsCompanyMessage()) CopyTextBounded(caption, gPanelMessage.text, COMPANY_MESSAGE_TEXT_BYTES - 1);
  SendGuiMessage(MSG_SET_CAPTION, VIEW_CAPTION, reinterpret_cast<intptr_t>(caption), 0);
  if (gScreenHooks.updateInfoPanelView) gScreenHooks.updateInfoPanelView();
}

// Draws entry 0 of the bank over the panel's picture, clipped to it.
void DrawPanelImage(ImageBank* bank, i32 x, i32 y, i32 w, i32 h) {
  ImageEntry* entry = bank ? bank->GetEntry(0) : nullptr;
  // The clip edges are inclusive, hence the - 1: a picture 238 wide at x 766 ends at column 1003.
  if (entry) DrawImage(entry, &gScreen, x, y, 1, x, y, x + w - 1, y + h - 1, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
}

// A text of the report appended to the one built so far.
struct ReportText {
  // Must already be a terminated string, since each Add finds its place with strlen;
  // FormatDeliveryReport writes the first zero before using it.
  char* out;
  i32 capacity;
  void Add(const char* text) {
    const size_t used = strlen(out);
    // One byte is kept for the zero. With capacity 2048 and 2046 characters used, one more
    // character fits; with 2047 used the text is dropped.
    if (static_cast<i64>(used) + 1 < capacity) CopyTextBounded(out + used, text, capacity - 1 - static_cast<i32>(used));
  }
  // Formats one line in a local buffer, then appends it. A caller with a single value passes
  // nullptr as the second, because this overload needs at least two.
  void Add(const char* format, const char* a, const char* b, const char* c = nullptr) {
    char line[512];
    FormatText(line, sizeof line, format, a, b, c);
    Add(line);
  }
};

// The result lies in the caller's buffer, so it must be used up before the same buffer takes the
// next amount. The report does this by appending each line at once.
const char* Money(char* buffer, i32 capacity, f64 amount) {
  return FormatMoney(buffer, capacity, amount, MONEY_THOUSANDS, MONEY_WIDTH);
}

}  // namespace

void SetInfoPanelMode(i32 mode, i32 object, i32 repaint, i32 force) {
  // The lock comes first and beats even force. This and the next two refusals come before any
  // state changes, so a refused request leaves page, object and time as they were.
  if (gGameState.InfoPanelPinned) return;
  if (mode == PANEL_MODE_MOVIE && !(gPreferences && gPreferences->panelMovies)) return;
  if (mode == PANEL_MODE_TRAIN && !GetTrain(object)) return;
  // A report may replace the shown one at once.
  gMessagePriority = 0;
  gMessageHoldUntil = 0;
  // Must precede the comparison below: the stored mode is never one of these two, so without the
  // folding each repeated request for rest would count as a change.
  if (mode == PANEL_MODE_RESTING_OLD || mode == PANEL_MODE_RESTING) mode = PANEL_MODE_DEFAULT;
  if (mode == gInfoPanelMode && object == gInfoPanelObject && !force) return;
  InvalidateRect(INFO_PANEL_LEFT, INFO_PANEL_TOP, INFO_PANEL_RIGHT, INFO_PANEL_BOTTOM);
  gInfoPanelObject = object;
  gInfoPanelTime = PlatformTicks();
  // When only the object differs, the object, the time and the invalidated area are updated but
  // the page is not set up again. Force runs the setup for an unchanged mode, for example to load
  // the bank of a second company message.
  if (mode != gInfoPanelMode || force) {
    // Mode 7 keeps the old bank for now, as TakeMessageBank lets it go only after taking the new
    // one.
    if (mode != PANEL_MODE_MESSAGE) ReleaseMessageBank();
    const i32 group = GroupOf(mode);
    for (i32 other : {GROUP_RESTING, GROUP_MOVIE, GROUP_VIEW, GROUP_PICTURE})
      if (other != group) SendGuiMessage(MSG_HIDE_GROUP, other, GROUP_BITS, 0);
    gInfoPanelMode = mode;
    switch (mode) {
      case PANEL_MODE_NONE:
        gShownHistoryIndex = -1;
        break;
      case PANEL_MODE_DEFAULT:
      case PANEL_MODE_MOVIE:
        // These pages show no history entry. The train and station pages leave the index alone,
        // because ShowObjectView reads it to decide on zoom and caption.
        gShownHistoryIndex = -1;
        SendGuiMessage(MSG_SHOW_GROUP, group, GROUP_BITS, 0);
        break;
      case PANEL_MODE_TRAIN:
      case PANEL_MODE_STATION:
        ShowObjectView(mode, object);
        break;
      case PANEL_MODE_TRIP_REPORT:
        SendGuiMessage(MSG_SHOW_GROUP, group, GROUP_BITS, 0);
        // Report and message share this picture control, so each switch must install its own draw
        // callback or the other page's would remain.
        SetCallback(PANEL_PICTURE, DrawDeliveryReportPanel);
        break;
      case PANEL_MODE_MESSAGE:
        TakeMessageBank();
        SendGuiMessage(MSG_SHOW_GROUP, group, GROUP_BITS, 0);
        SetCallback(PANEL_PICTURE, DrawMessagePanel);
        break;
      default:
        break;
    }
  }
  // A caller that has more to change passes 0 and repaints by itself, as PlayPanelMovie does.
  if (repaint) UpdateScreen(1, 1);
}

void PlayPanelMovie(i32 movie) {
  if (!gPreferences || !gPreferences->panelMovies) return;
  // Held across the switch and the start of the movie, and given back before the single
  // UpdateScreen that covers both.
  ++gScreenUpdateLock;
  SetInfoPanelMode(PANEL_MODE_MOVIE, -1, 0, 0);
  // The switch may have been refused, for instance by the lock; a panel that is on another page
  // then starts no movie.
  if (gInfoPanelMode == PANEL_MODE_MOVIE) {
    if (Window* main = GetScreenWindow(SCREEN_MAIN)) main->Send(MSG_PLAY_MOVIE, MOVIE_CONTROL, movie, 0);
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void StopPanelMovie(i32 movie) {
  if (gInfoPanelMode != PANEL_MODE_MOVIE) return;
  const MoviePlayer* player = dynamic_cast<MoviePlayer*>(FindControl(MOVIE_CONTROL));
  // The index is compared so that the end of one movie cannot close another: a call for movie 3
  // while movie 5 is loaded changes nothing.
  if (player && player->movie && player->movieIndex == movie) SetInfoPanelMode(PANEL_MODE_RESTING, -1, 0, 0);
}

// Unlike StopPanelMovie this does not ask what is shown, so any page that is not locked gives way
// to the resting one.
void RestorePanelAfterMovie() { SetInfoPanelMode(PANEL_MODE_RESTING, -1, 0, 0); }

i32 GetMessagePlayer(const CompanyMessage& message) {
  if (message.company > 0 || message.kind != COMPANY_MESSAGE_ABOUT_PLAYER || message.value1 <= 0) return 0;
  // The lookup turns a player who no longer exists into 0, which DrawMessagePanel takes as a
  // message without a portrait.
  return GetPlayer(message.value1) ? message.value1 : 0;
}

bool FindPanelPortraitBank(i32 portrait, char* out, i32 outSize) {
  if (outSize <= 0) return false;
  out[0] = 0;
  if (portrait < PORTRAIT_FIRST || portrait > PORTRAIT_LAST) return false;
  // The search stops at the first portrait; without a bank there is no picture.
  for (i32 p = portrait; p >= PORTRAIT_FIRST; --p) {
    // With portrait 23 and only banks 21 and 20 in the packs, 23 and 22 fail and 21 is taken. A
    // name such as "brplyr07.imb" needs 13 bytes with its zero.
    snprintf(out, static_cast<size_t>(outSize), "brplyr%02d.imb", p);
    if (PackItemExists(out)) return true;
  }
  // Clears the last name tried, so a failed search does not leave the name of a bank that does not
  // exist.
  out[0] = 0;
  return false;
}

void FormatDeliveryReport(const TripReport& report, char* out, i32 capacity) {
  if (!out || capacity <= 0) return;
  out[0] = 0;
  ReportText text{out, capacity};
  char number[32], money[32], line[256], from[STATION_NAME_BYTES], to[STATION_NAME_BYTES];
  // Train numbers count from 0 and are shown from 1. The sum is made in f64, where adding one to
  // the largest i32 does not overflow.
  snprintf(number, sizeof number, "%d", TruncateToI32(static_cast<f64>(report.trainNumber) + 1));
  text.Add("{[HJC]%s}\n", FormatText(line, sizeof line, GetText(TEXT_REPORT_TRAIN), number), nullptr);
  text.Add(GetText(TEXT_LINE_BREAK));
  text.Add(GetText(TEXT_LINE_BREAK));
  CopyTextBounded(from, report.previousName, STATION_NAME_BYTES - 1);
  CopyTextBounded(to, report.destinationName, STATION_NAME_BYTES - 1);
  text.Add("{[HJL]%s}{[HJR]%s}\n", GetText(TEXT_REPORT_FROM), from);
  text.Add("{[HJL]%s}{[HJR]%s}\n\n", GetText(TEXT_REPORT_TO), to);
  if (gScenarioSettings.listMode) return;

  const char* kLine = "{[HJL]%s}{[HJR][N1]%s%s}\n";
  // Bounds the stored count by the length of the report's arrays, which the loop indexes.
  const i32 lines = std::min<i32>(report.lineCount, TRIP_REPORT_LINES);
  if (lines == 0) text.Add("{[HJL]%s}\n", GetText(TEXT_REPORT_NO_CARGO), nullptr);
  for (i32 i = 0; i < lines; ++i) {
    const i32 cargo = report.cargo[i];
    char name[128] = "";
    // A cargo number at or past the table's end gets an empty name, but its amount is still
    // listed.
    if (cargo < kCargoTypeCount) CopyTextBounded(name, GetText(gCargoNameTexts[cargo]), sizeof name - 1);
    name[0] = ToUpper(name[0]);
    text.Add(kLine, name, i == lines - 1 ? "[U1]" : "", Money(money, sizeof money, report.lineRevenue[i]));
  }
  text.Add("\n{[HJL]%s}{[HJR][N1]%s}\n\n", GetText(TEXT_REPORT_REVENUE), Money(money, sizeof money, report.revenue));

  const f64 revenue = report.revenue, otherShare = 1.0 - static_cast<f64>(report.ownTrackShare);
  const bool shared = report.ownTrackShare < kFullShare;
  // With nothing kept back the net would equal the revenue line, so the report ends here.
  if (!shared && report.legCosts == 0) return;
  i64 keptBack = 0;
  if (shared) {
    FormatNumber(number, sizeof number, otherShare, NUMBER_PERCENT, NUMBER_WIDTH, 1);
    text.Add(kLine, FormatText(line, sizeof line, GetText(TEXT_REPORT_SHARE), number), "[C6]",
             Money(money, sizeof money, -(revenue * otherShare)));
    // The shown amount keeps its fraction, while the net uses the truncated one. For revenue 1001
    // and an own share of 0.75, 250.25 becomes 250; leg costs of 100 raise the sum to 350 and the
    // net is 651.
    keptBack = TruncateToI32(revenue * otherShare);
  }
  if (report.legCosts != 0) {
    const f64 deduction = report.legCosts;
    text.Add(kLine, GetText(TEXT_REPORT_DEDUCTION), "[C6]", Money(money, sizeof money, -deduction));
    keptBack += report.legCosts;
  }
  const i64 net = static_cast<i64>(report.revenue) - keptBack;
  text.Add(kLine, GetText(TEXT_REPORT_NET), net < 0 ? "[C6]" : "", Money(money, sizeof money, static_cast<f64>(net)));
}

// Paints from back to front: base, local company's logo, text. The text is built anew from
// gPanelTripReport on each draw, so nothing has to be refreshed when the report changes.
void DrawDeliveryReportPanel(i32, i32, i32, i32, i32 x, i32 y, i32 w, i32 h, i32) {
  DrawPanelImage(gSharedBanks[BASE_BANK], x, y, w, h);
  DrawPanelImage(gLocalCompanyLogo, x, y, w, h);
  char text[REPORT_TEXT_BYTES];
  FormatDeliveryReport(gPanelTripReport, text, sizeof text);
  DrawText(gUseFonts[0], &gScreen, text, x + 15, y + 10, w - 30, h - 20, 0, TEXT_LEFT, TEXT_VALIGN_TOP, 1, x, y,
           x + w - 1, y + h - 1, 0);
}

void DrawMessagePanel(i32, i32, i32, i32, i32 x, i32 y, i32 w, i32 h, i32) {
  DrawPanelImage(gSharedBanks[BASE_BANK], x, y, w, h);
  DrawPanelImage(sMessageBank, x, y, w, h);
  char text[COMPANY_MESSAGE_TEXT_BYTES];
  CopyTextBounded(text, gPanelMessage.text, COMPANY_MESSAGE_TEXT_BYTES - 1);
  // A player's message leaves room for the portrait above its text.
  const bool aboutPlayer = GetMessagePlayer(gPanelMessage) > 0;
  // Only the top moves, by 4 rows; the height stays h - 20. For h 200 the text area ends at y +
  // 194, still inside the clip.
  DrawText(gUseFonts[1], &gScreen, text, x + 15, y + (aboutPlayer ? 14 : 10), w - 30, h - 20,
           aboutPlayer ? MESSAGE_COLOUR_PLAYER : 0, TEXT_LEFT, TEXT_VALIGN_TOP, 1, x, y, x + w - 1, y + h - 1, 0);
}

void PlayCashSound(i32 rings) {
  // One draw picks a row from 72 to 74, and all rings of this call use that sound.
  const SoundDesc* sound = GetSoundTableRow(CASH_SOUND_FIRST + LocalRandomRange(0, CASH_SOUND_COUNT - 1));
  const i32 volume = gPreferences && gPreferences->cashSound != 0 ? CASH_VOLUME_QUIET : CASH_VOLUME;
  const u32 now = PlatformTicks();
  // Queues the last ring first by giving each its own start time: three rings start at now + 300,
  // now + 150 and now. With 0 rings nothing plays.
  for (i32 i = rings - 1; i >= 0; --i) PlaySound(sound, 0, volume, 0, now + static_cast<u32>(i * CASH_RING_GAP_MS));
}
