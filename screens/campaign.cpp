// The campaign screen: see campaign.h.
#include "screens/campaign.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "engine/cd_music.h"
#include "engine/fatal_exit.h"
#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/hot_spot.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/seats.h"
#include "net/session.h"
#include "screens/campaign_table.h"
#include "screens/company_detail.h"
#include "screens/file_list.h"
#include "screens/movie_windows.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/personalities.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"

// Runs the campaign screen, a panorama 3072 pixels wide with columns of chapters to choose from
// and play. PrepareCampaignScreen resets gCampaign and scrolls to the next chapter;
// HandleCampaignScreen then turns messages into selections, scrolling or a start, and its idle
// messages drive the spoken cues. Controls stand at their panorama position minus gCampaignScroll,
// so each scroll removes and rebuilds them from gCampaign. PlayCampaignScenario notes the chapter
// and plays its intro, whose continuation, StartCampaignScenario, fills gGameSetup and starts the
// game. Progress, medals and glass pieces are kept in gNewGameOptions.
i32 gCampaignScroll = 0;
u8 gCampaignState = 0;
CampaignScreenState gCampaign;
// PrepareCampaignScreen leaves these three flags alone, unlike the idle flags in gCampaign, so
// reopening the screen does not by itself make their cues play again. PlayCampaignScenario clears
// the random one.
i32 gCampaignScrollCuePlayed = 0;
i32 gCampaignEarlyCuePlayed = 0;
i32 gCampaignRandomCuePlayed = 0;

namespace {

enum : i32 {
  KEY_ESCAPE = 27,
  KEY_UP = 273,
  KEY_DOWN = 274,
  KEY_RIGHT = 275,
  KEY_LEFT = 276,
  SOUND_LOOP_FIRST = 113,  // "CMBKG61m.raw"
  SOUND_GLASS = 116,       // "campg61m.raw"
  SOUND_LOOP_SECOND = 117, // "cmbk261m.raw"
  BANK_PANORAMA_FIRST = 45,   // "campaign.imb"
  BANK_PANORAMA_SECOND = 46,  // "campaig2.imb"
  BANK_MISC = 47,             // "campmisc.imb": option toggles, then medals
  BANK_PORTRAITS = 14,        // "port_14.imb"
  PALETTE_SLOT = 16,
  LAYERS = 3,
  DOUBLE_CLICK_MS = 399,
  GLASS_CUE_DELAY_MS = 700,
  GLASS_SCROLL_FLOOR = 1050,
  GLASS_LEFT = 2098,
  GLASS_TOP = 178,
  GLASS_WIDTH = 49,
  GLASS_HEIGHT = 71,
  COLUMN_WIDTH = CAMPAIGN_COLUMN_WIDTH,
  COLUMN_HEIGHT = CAMPAIGN_COLUMN_HEIGHT,
  ROW_WIDTH = 230,
  ROW_HEIGHT = 36,
  ROW_STEP = 34,
  PREVIEW_SIDE = 170,
  OUTCOME_LOST = 4,
  // Texts.
  TEXT_CAMPAIGN_ROW_HINT = 2253,
  TEXT_CAMPAIGN_OPTION_HINT = 2254,
  TEXT_CAMPAIGN_PLAY = 2255,
  TEXT_CAMPAIGN_PLAY_HINT = 2256,
  TEXT_CAMPAIGN_BACK = 2257,
  TEXT_CAMPAIGN_BACK_HINT = 2258,
  TEXT_CAMPAIGN_BANNER = 2689,
  TEXT_CAMPAIGN_STARTING = 2694,
  // Style of the display-only text fields.
  TEXT_FIELD_STYLE = 0x1000,
};

using Rect = CampaignRect;

// Label colours by layout: hovered, play label, back label.
constexpr i32 kHoverColour[2] = {8, 12};
constexpr i32 kPlayColour[2] = {12, 3};
constexpr i32 kBackColour[2] = {7, 3};
constexpr i32 kBackFont[2] = {8, 5};

Window* CampaignWindow() { return GetScreenWindow(SCREEN_CAMPAIGN); }

i32 Now() { return static_cast<i32>(PlatformTicks()); }
// The unsigned difference read as signed stays right when the tick count wraps, and is negative
// for a moment still ahead: a time 700 ms away gives -700. The glass cue's wait depends on that.
i32 Since(u32 then) { return static_cast<i32>(PlatformTicks() - then); }

bool Sandbox() { return gNewGameOptions.sandbox != 0; }

// The campaign fields as this screen may use them: values from a file are
// kept within their ranges.
i32 CurrentChapter() { return std::clamp(i32{gNewGameOptions.currentChapter}, -1, CAMPAIGN_SCENARIOS - 1); }
i32 Medal(i32 row) { return std::min<i32>(gNewGameOptions.chapterLevels[row], 4); }

i32 ColumnScreenX(i32 column) { return kCampaignColumnX[gCampaign.layout][column] - gCampaignScroll; }
i32 ColumnY() { return kCampaignColumnY[gCampaign.layout]; }
// True while the column's left edge lies between screen x 1023 and -438. A column at panorama x
// 1100 is thus built for scroll positions 77 to 1538.
bool ColumnInView(i32 column) {
  const i32 x = kCampaignColumnX[gCampaign.layout][column];
  return x - 1023 <= gCampaignScroll && x + 438 >= gCampaignScroll;
}

void Send(i32 type, i32 id, intptr_t a) {
  if (Window* window = CampaignWindow()) window->Send(type, id, a, 0);
}

void Repaint() { UpdateScreen(1, 0); }

bool NarrationOpen() { return gMovieWindow != nullptr; }

// Ends a narration window that still plays, so that another movie may start.
void CloseNarration() {
  if (!gMovieWindow || gMovieNumber < 0) return;
  gMovieFinished = 1;
  CloseFinishedMovieWindow();
}

// In sandbox mode the cues stay silent, though callers still mark them as played. A cue has no
// continuation, unlike a chapter's intro.
void PlayCue(i32 cue) {
  if (Sandbox()) return;
  PlayMovie(cue, nullptr);
}

// Given to the chapter rows as their repeat callback, so that a repeat there does nothing.
void NoRepeat(i32, i32, i32) {}

// The table holds bare stems: "abc" becomes "abc.map" in campaign 0 and "abc.mp2" in campaign 1.
std::string FileName(i32 row) {
  std::string name = CampaignScenarioTable[GetCampaignNumber()][row].fileName;
  name += GetCampaignNumber() == 0 ? ".map" : ".mp2";
  return name;
}

// A chapter's header; the screen cannot go on without it.
void ReadChapterHeader(i32 row, ScenarioSettings* header) {
  if (!ReadGameFileHeader(FileName(row).c_str(), header, nullptr))
    FatalCannotOpen(CampaignScenarioPath(GetCampaignNumber(), row).c_str());
}

void AddText(Window* window, i32 id, const Rect& r, const char* text, i32 font, i32 colour) {
  EditFieldLayout record{};
  record.head = ControlAt(id, r.x, r.y, r.w, r.h);
  record.head.type = CTRL_EDITFIELD;
  record.head.style = TEXT_FIELD_STYLE;
  record.head.fontNumber = static_cast<u8>(font);
  record.head.textColour = static_cast<u8>(colour);
  record.maxLength = EDIT_MAX_LENGTH;
  window->AddControl(new EditField(record, ControlTexts{}, text));
}

// A hintText of 0 gives a spot without a hint, as the glass pieces use it.
HotSpot* AddSpot(Window* window, i32 id, const Rect& r, i32 hintText) {
  HotSpotLayout record{};
  record.head = ControlAt(id, r.x, r.y, r.w, r.h);
  record.head.type = CTRL_HOTSPOT;
  record.repeatInterval = HOTSPOT_DEFAULT_INTERVAL;
  auto* spot = new HotSpot(record, ControlTexts{hintText ? GetText(hintText) : nullptr, nullptr, nullptr, nullptr});
  window->AddControl(spot);
  return spot;
}

Picture* AddPicture(Window* window, i32 id, const Rect& r, const char* bank, i32 frame, PictureDrawCallback draw) {
  PictureLayout record{};
  record.head = ControlAt(id, r.x, r.y, r.w, r.h);
  record.head.type = CTRL_PICTURE;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = 3;
  auto* picture = new Picture(record, ControlTexts{nullptr, nullptr, bank, nullptr});
  picture->drawCallback = draw;
  window->AddControl(picture);
  return picture;
}

const char* OptionText(i32 column, i32 k) {
  const i32 row = gCampaign.selection[column];
  return row < 0 ? "" : GetText(CampaignScenarioTable[GetCampaignNumber()][row].optionTexts[k]);
}

// The year comes from the header, so the row's header must have been read before this is called.
// The text is returned by value; a caller passing c_str() on must keep the string alive for that
// call.
std::string YearText(i32 column) {
  const ScenarioSettings* header = gCampaign.header[column];
  if (gCampaign.selection[column] < 0 || !header) return "";
  char year[16];
  snprintf(year, sizeof year, "%d", static_cast<int>(header->startYear));
  return year;
}

// Draws everything from gCampaign, since a rebuild throws the old controls away. The chapter rows
// are numbered through all columns, CAMPAIGN_COLUMN_ROWS * c + i, and that number is also the row
// in the scenario table.
void BuildColumn(Window* window, i32 c) {
  const i32 x = ColumnScreenX(c), y = ColumnY();
  AddPicture(window, CAMPAIGN_PREVIEW + c, {x + 14, y + 34, PREVIEW_SIDE, PREVIEW_SIDE}, nullptr, 0,
             DrawCampaignPreview);
  for (i32 i = 0; i < CAMPAIGN_COLUMN_ROWS; ++i) {
    const i32 p = CAMPAIGN_COLUMN_ROWS * c + i;
    const Rect r = {x + 193, y + 15 + ROW_STEP * i, ROW_WIDTH, ROW_HEIGHT};
    AddPicture(window, CAMPAIGN_ROW_BUTTON + p, r, nullptr, 0, DrawCampaignScenarioButton);
    // The spot covers the same rectangle as the picture: the picture draws the row, and the spot's
    // id is the one HandleCampaignScreen answers to.
    AddSpot(window, CAMPAIGN_ROW_SPOT + p, r, TEXT_CAMPAIGN_ROW_HINT)->repeatCallback = NoRepeat;
  }
  AddText(window, CAMPAIGN_YEAR + c, {x + 14, y + 207, PREVIEW_SIDE, 12}, YearText(c).c_str(), 1, 3);
  for (i32 k = 0; k < CAMPAIGN_OPTIONS; ++k) {
    ToggleButtonLayout toggle{};
    // Ids run across the columns first: option 2 of column 1 is CAMPAIGN_OPTION + 7.
    // HandleCampaignScreen undoes this with 7 % 3 = 1 for the column and 7 / 3 = 2 for the option.
    toggle.head = ControlAt(CAMPAIGN_OPTION + c + 3 * k, x + 20, y + 233 + 29 * k, 403, 31);
    toggle.head.type = CTRL_TOGGLE;
    toggle.head.textColour = 3;
    toggle.offFrame = 0;
    toggle.onFrame = 1;
    toggle.textX = 33;
    toggle.textY = 1;
    toggle.textMaxWidth = 370;
    toggle.textMaxHeight = 30;
    toggle.toggleGroup = CAMPAIGN_OPTION_GROUP + c;
    // The toggles are new after each scroll, so their state has to come from the stored option.
    toggle.isOn = k == gCampaign.option[c];
    ControlTexts texts{GetText(TEXT_CAMPAIGN_OPTION_HINT), nullptr, "campmisc.imb", nullptr};
    window->AddControl(new ToggleButton(toggle, texts, OptionText(c, k)));
  }
  const Rect play = {x, y + 327, COLUMN_WIDTH, 40};
  AddText(window, CAMPAIGN_PLAY_LABEL + c, play, GetText(TEXT_CAMPAIGN_PLAY), 5, kPlayColour[gCampaign.layout]);
  AddSpot(window, CAMPAIGN_PLAY_SPOT + c, play, TEXT_CAMPAIGN_PLAY_HINT)->hoverStateCallback = HoverCampaignLabel;
  if (gCampaign.layout == 0) AddPicture(window, CAMPAIGN_GLASS_FRAME + c, {x, y, 0, 0}, "campglas.imb", c, nullptr);
}

}  // namespace

// Any number other than 0 counts as campaign 1, which keeps the index into the two-way tables in
// range.
i32 GetCampaignNumber() { return gNewGameOptions.campaignNumber == 0 ? 0 : 1; }

const SoundDesc* CampaignLoopSound() {
  return &gSoundTable[GetCampaignNumber() ? SOUND_LOOP_SECOND : SOUND_LOOP_FIRST];
}

// The index picks a campaign, not a chapter: the result is the file stem of that campaign's first
// row, or null outside the table.
const char* GetCampaignScenarioName(i32 index) {
  if (index < 0 || index >= CAMPAIGN_COUNT) return nullptr;
  return CampaignScenarioTable[index][0].fileName;
}

void BuildCampaignControls() {
  Window* window = CampaignWindow();
  if (!window) return;
  const i32 layout = gCampaign.layout;
  for (i32 c = 0; c < CAMPAIGN_COLUMNS; ++c)
    if (ColumnInView(c)) BuildColumn(window, c);
  if (layout == 0)
    AddText(window, CAMPAIGN_BANNER, {2640 - gCampaignScroll, 27, 317, 61}, GetText(TEXT_CAMPAIGN_BANNER), 4, 2);
  for (i32 c = 0; c < CAMPAIGN_COLUMNS; ++c) {
    // Copies, because the scroll offset is subtracted from them and the tables must keep their
    // panorama positions.
    Rect label = kCampaignBackLabels[layout][c], spot = kCampaignBackSpots[layout][c];
    label.x -= gCampaignScroll;
    spot.x -= gCampaignScroll;
    AddText(window, CAMPAIGN_BACK_LABEL + c, label, GetText(TEXT_CAMPAIGN_BACK), kBackFont[layout],
            kBackColour[layout]);
    AddSpot(window, CAMPAIGN_BACK_SPOT + c, spot, TEXT_CAMPAIGN_BACK_HINT)->hoverStateCallback = HoverCampaignLabel;
  }
  // The glass belongs to the first layout. Its left edge at 2098 enters the 1024 pixel wide view
  // at scroll 1075, so beyond 1050 the pieces are there just before they can be seen.
  if (layout != 0 || gCampaignScroll <= GLASS_SCROLL_FLOOR) return;
  for (i32 i = 0; i < CAMPAIGN_GLASS_PIECES; ++i) {
    // Three pieces to a row: piece 4 is in column 1 of row 1, at panorama x 2098 + 49 = 2147 and y
    // 178 + 71 = 249.
    const Rect r = {GLASS_LEFT + GLASS_WIDTH * (i % 3) - gCampaignScroll, GLASS_TOP + GLASS_HEIGHT * (i / 3),
                    GLASS_WIDTH, GLASS_HEIGHT};
    Picture* piece = AddPicture(window, CAMPAIGN_GLASS_PIECE + i, {r.x, r.y, 0, 0}, "campbrok.imb", i, nullptr);
    // A piece not yet found is added all the same, but hidden, so that UncoverGlassPiece has
    // merely to set its shown flag.
    if (!gNewGameOptions.glassPieces[i]) piece->flags &= static_cast<u16>(~CTRLF_SHOWN);
    AddSpot(window, CAMPAIGN_GLASS_SPOT + i, r, 0);
  }
}

void RebuildCampaignControls() {
  Window* window = CampaignWindow();
  if (!window) return;
  // Removal goes by id range. A control added by BuildCampaignControls with an id outside it would
  // survive and be added once more at each scroll.
  window->RemoveControls(CAMPAIGN_FIRST_CONTROL, CAMPAIGN_LAST_CONTROL, nullptr);
  BuildCampaignControls();
}

void PrepareCampaignScreen() {
  gCampaign.layout = GetCampaignNumber();
  for (i32 c = 0; c < CAMPAIGN_COLUMNS; ++c) {
    if (!gCampaign.header[c]) gCampaign.header[c] = new ScenarioSettings();
    // Needed for the selections below: SelectCampaignScenario returns early for a row already
    // selected, and would then leave the fresh header unread.
    gCampaign.selection[c] = -1;
    gCampaign.option[c] = 0;
  }
  ++gScreenUpdateLock;
  gCampaign.openedAt = gCampaign.lastInputAt = PlatformTicks();
  gCampaign.glassCueAt = 0;
  gCampaign.longIdleCueDone = gCampaign.longIdleFlag = gCampaign.introCueDone = 0;
  gCampaign.pendingScenario = -1;
  gCampaignScroll = 0;
  gCampaign.glassCounter = -1;
  gTabButtonContext = TAB_CONTEXT_CAMPAIGN;
  gHoveredTabButton = -1;
  SetTabButtonTarget(TAB_CONTEXT_CAMPAIGN, CampaignWindow, HoverCampaignLabel);
  for (i32 id : {CAMPAIGN_BACKGROUND_TOP, CAMPAIGN_BACKGROUND_BOTTOM})
    Send(MSG_SET_CALLBACK, id, reinterpret_cast<intptr_t>(&DrawCampaignBackground));
  for (i32 id : {CAMPAIGN_SCROLL_LEFT, CAMPAIGN_SCROLL_RIGHT})
    Send(MSG_SET_REPEAT_CALLBACK, id, reinterpret_cast<intptr_t>(&CampaignScrollRepeat));
  // Not made needless by the scroll below: ScrollCampaignTo returns at once when the target is 0,
  // the position just set, and would build nothing for a chapter in the first column.
  RebuildCampaignControls();
  // The chapter after the current one. With none played, -1 gives 0; after the last one the clamp
  // stays on the last.
  const i32 r = std::clamp(CurrentChapter() + 1, 0, CAMPAIGN_SCENARIOS - 1);
  const i32 column = r / CAMPAIGN_COLUMN_ROWS;
  ScrollCampaignTo(1024 * column);
  for (i32 c = 0; c < CAMPAIGN_COLUMNS; ++c) {
    // Columns before the open one rest on their sixth row, later ones on their first. With six
    // rows to a column and r = 8, column 0 gets row 5, column 1 row 8 and column 2 row 12.
    const i32 rest = c < column ? CAMPAIGN_COLUMN_ROWS * c + 5 : CAMPAIGN_COLUMN_ROWS * c;
    SelectCampaignScenario(c, c == column ? r : rest);
  }
  // Taken after the opening scroll, so that NarrationTimer measures just the player's own
  // movement.
  gCampaign.openingScroll = gCampaignScroll;
  --gScreenUpdateLock;
  UpdateScreen(1, 1);
}

void CloseCampaignScreen() {
  if (Window* window = CampaignWindow())
    window->RemoveControls(CAMPAIGN_FIRST_CONTROL, CAMPAIGN_LAST_CONTROL, nullptr);
  gTabButtonContext = TAB_CONTEXT_NONE;
  // The controls are gone by now, so no preview picture is left to draw from these headers. The
  // null pointers make PrepareCampaignScreen allocate new ones.
  for (ScenarioSettings*& header : gCampaign.header) {
    delete header;
    header = nullptr;
  }
  gCampaignState = 0;
}

// Row -1 clears the column. The row is not checked against the column, so callers must pass one
// that belongs to it.
void SelectCampaignScenario(i32 column, i32 row) {
  if (column < 0 || column >= CAMPAIGN_COLUMNS || row < -1 || row >= CAMPAIGN_SCENARIOS) return;
  if (row == gCampaign.selection[column]) return;
  ++gScreenUpdateLock;
  const i32 x = ColumnScreenX(column), y = ColumnY();
  InvalidateRect(x, y, x + COLUMN_WIDTH - 1, y + COLUMN_HEIGHT);
  gCampaign.selection[column] = row;
  // Must come before YearText below, which reads the start year from this header.
  if (row >= 0 && gCampaign.header[column]) ReadChapterHeader(row, gCampaign.header[column]);
  // The captions change with the chapter, but the chosen option number stays. A column out of view
  // has no controls now; BuildColumn gives it the same texts when it comes into view.
  for (i32 k = 0; k < CAMPAIGN_OPTIONS; ++k)
    Send(MSG_SET_CAPTION, CAMPAIGN_OPTION + column + 3 * k, reinterpret_cast<intptr_t>(OptionText(column, k)));
  // Held in a named string so that the pointer sent below stays valid during the call.
  const std::string year = YearText(column);
  Send(MSG_SET_CAPTION, CAMPAIGN_YEAR + column, reinterpret_cast<intptr_t>(year.c_str()));
  --gScreenUpdateLock;
  Repaint();
}

// Moves the view and rebuilds the controls for it, with a game step before and after. Positions
// beyond either end are clamped, and an unchanged position costs nothing and does not count as
// input.
void ScrollCampaignTo(i32 position) {
  position = std::clamp(position, 0, static_cast<i32>(CAMPAIGN_SCROLL_MAX));
  if (position == gCampaignScroll) return;
  NoteCampaignInput();
  gCampaignScroll = position;
  gForceStep = 1;
  if (gGameStepHook) gGameStepHook();
  // The step just run may have left this screen or closed its window, so both are checked before
  // any control is touched.
  if (gScreenMode != SCREEN_CAMPAIGN || !CampaignWindow()) return;
  ++gScreenUpdateLock;
  InvalidateScreen();
  RebuildCampaignControls();
  --gScreenUpdateLock;
  Repaint();
  gForceStep = 1;
  if (gGameStepHook) gGameStepHook();
}

void ScrollCampaignBy(i32 delta) { ScrollCampaignTo(gCampaignScroll + delta); }

// A value2 of 2 scrolls right; anything else scrolls left.
void CampaignScrollRepeat(i32, i32 value2, i32) {
  ScrollCampaignBy(value2 == 2 ? CAMPAIGN_SCROLL_STEP : -CAMPAIGN_SCROLL_STEP);
}

void NoteCampaignInput() {
  gCampaign.lastInputAt = PlatformTicks();
  // The flag is set while the long idle cue is the latest one. The first input after it stops that
  // cue and plays CUE_WOKEN; clearing the flag first keeps later input from doing so again.
  if (!gCampaign.longIdleFlag) return;
  gCampaign.longIdleFlag = 0;
  CloseNarration();
  PlayCue(CUE_WOKEN);
}

// The hovered id is the spot's, while the colour belongs to the label of the same column:
// CAMPAIGN_PLAY_SPOT + 2 recolours CAMPAIGN_PLAY_LABEL + 2. Other ids are ignored.
void HoverCampaignLabel(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  i32 label = 0, normal = 0;
  if (id >= CAMPAIGN_PLAY_SPOT && id < CAMPAIGN_PLAY_SPOT + CAMPAIGN_COLUMNS) {
    label = CAMPAIGN_PLAY_LABEL + id - CAMPAIGN_PLAY_SPOT;
    normal = kPlayColour[gCampaign.layout];
  } else if (id >= CAMPAIGN_BACK_SPOT && id < CAMPAIGN_BACK_SPOT + CAMPAIGN_COLUMNS) {
    label = CAMPAIGN_BACK_LABEL + id - CAMPAIGN_BACK_SPOT;
    normal = kBackColour[gCampaign.layout];
  } else {
    return;
  }
  gHoveredTabButton = entering ? id : -1;
  Send(MSG_SET_TEXT_COLOUR, label, entering ? kHoverColour[gCampaign.layout] : normal);
  Send(MSG_REDRAW, label, 0);
}

void PlayCampaignScenario(i32 row) {
  if (row < 0 || row >= CAMPAIGN_SCENARIOS) return;
  CloseNarration();
  gCampaignRandomCuePlayed = 0;
  // Set before the movie starts, because StartCampaignScenario takes no argument and finds its
  // chapter here.
  gCampaign.pendingScenario = row;
  const i32 campaign = GetCampaignNumber();
  StopSound(CampaignLoopSound());
  const i32 movie = row + (campaign == 0 ? MOVIE_CHAPTER_FIRST_CAMPAIGN : MOVIE_CHAPTER_SECOND_CAMPAIGN);
  // A refused or failed intro would never run its continuation: start at once.
  if (Sandbox() || !PlayMovie(movie, StartCampaignScenario)) StartCampaignScenario();
  StartCdMusic(1);
}

// Runs either as the intro's continuation or straight from PlayCampaignScenario. Without a valid
// pending chapter it does nothing.
void StartCampaignScenario() {
  const i32 row = gCampaign.pendingScenario;
  if (row < 0 || row >= CAMPAIGN_SCENARIOS) return;
  // When the start did not come through a movie there may be no player control; the cast then
  // gives null and nothing is stopped.
  if (auto* player = dynamic_cast<MoviePlayer*>(FindControl(MOVIE_PLAYER_CONTROL))) player->Stop();
  ChangePalette(1);
  SetStatusText(GetText(TEXT_CAMPAIGN_STARTING), 2, 0, 1, -1);
  const i32 campaign = GetCampaignNumber();
  const i32 column = row / CAMPAIGN_COLUMN_ROWS;
  const i32 option = std::clamp(gCampaign.option[column], 0, CAMPAIGN_OPTIONS - 1);
  const char* stem = CampaignScenarioTable[campaign][row].fileName;
  memset(static_cast<void*>(&gGameSetup), 0, sizeof gGameSetup);
  ReadChapterHeader(row, &gScenarioSettings);
  // The summary is written into the setup from byte 2 on, after the memset has cleared it. The
  // fields assigned below come later so that they have the last word.
  ReadGameFileSummary(reinterpret_cast<u8*>(&gGameSetup) + 2, stem, 0);
  gGameSetup.startYear = static_cast<i16>(gScenarioSettings.startYear);
  gGameSetup.opponents = gScenarioSettings.mostComputers;
  gGameSetup.preset = 0;
  // Gives 0x12 for a normal campaign game and 0x52 in sandbox mode.
  gGameSetup.options = static_cast<u8>(0x12 | (Sandbox() ? 0x40 : 0));
  gGameSetup.seed = Now() + LocalRandomRange(1, 32000);
  gGameSetup.humanRevenueLevel = 5;
  gGameSetup.computerRevenueLevel = 5;
  gNewGameOptions.campaignChoice = option;
  // The chapter's file is chosen as the setup screen would choose it.
  gSetupStatus = SETUP_FITS;
  snprintf(gSetupStem, sizeof gSetupStem, "%s", stem);
  AssignPlayerSlots(1);
  SetRandomSeed(static_cast<u32>(Now() + LocalRandomRange(1, 32000)));
  // Progress moves on only if the scenario starts; after a failure currentChapter still names the
  // earlier chapter.
  if (StartScenario(stem)) {
    gScenarioSettings.campaignGame = 1;
    gNewGameOptions.currentChapter = row;
    gNewGameOptions.chapterSaved = 1;
  }
  SetStatusText("", 2, 1, 1, -1);
  // Makes a further call of this continuation return at its first check.
  gCampaign.pendingScenario = -1;
}

namespace {

// Called for each idle message and starts at most one idle cue per call. A due glass cue comes
// first and may interrupt a running narration; next comes the opening cue, and the idle cues wait
// until both are out of the way.
void NarrationTimer() {
  if (gCampaign.glassCueAt && Since(gCampaign.glassCueAt) >= 0) {
    gCampaign.glassCueAt = 0;
    CloseNarration();
    PlayCue(CUE_GLASS_FIRST + gCampaign.glassCounter);
  }
  const i32 chapter = CurrentChapter();
  if (!gCampaign.introCueDone) {
    // The opening cue waits until 1200 ms have passed when no chapter has been played yet,
    // otherwise 500 ms.
    if (Since(gCampaign.openedAt) <= (chapter == -1 ? 1199 : 499)) return;
    gCampaign.introCueDone = 1;
    if (Sandbox()) return;
    if (gNewGameOptions.lastOutcomeLevel == OUTCOME_LOST) {
      // After a lost chapter the two consolation cues take turns, with lastCue remembering which
      // one came last.
      const i32 cue = gNewGameOptions.lastCue == CUE_CONSOLATION_1 ? CUE_CONSOLATION_2 : CUE_CONSOLATION_1;
      gNewGameOptions.lastCue = cue;
      PlayCue(cue);
    } else {
      // The chapter is the offset from the campaign's first intro cue, so with no chapter played,
      // -1 selects the cue number just below that constant.
      PlayCue(chapter + (GetCampaignNumber() == 0 ? CUE_INTRO_FIRST_CAMPAIGN : CUE_INTRO_SECOND_CAMPAIGN));
    }
    return;
  }
  if (NarrationOpen()) return;
  // Counted from the last input, not from the end of a narration, so a long cue uses up part of
  // the wait for the next.
  const i32 idle = Since(gCampaign.lastInputAt);
  const i32 moved = gCampaignScroll - gCampaign.openingScroll;
  // The order of the tests is the order of precedence. Without any input, chapter 0 hears the
  // early cue after 11.5 seconds, a random one after 20.5 and the long idle cue after 45; a scroll
  // of more than 500 pixels adds its own cue after 3 seconds.
  if ((moved > 500 || moved < -500) && idle > 3000 && !gCampaignScrollCuePlayed) {
    gCampaignScrollCuePlayed = 1;
    PlayCue(moved > 0 ? CUE_LOOKED_RIGHT : CUE_LOOKED_LEFT);
  } else if (chapter <= 0 && !gCampaignEarlyCuePlayed && idle > 11500) {
    gCampaignEarlyCuePlayed = 1;
    PlayCue(CUE_EARLY_IDLE);
  } else if (!gCampaignRandomCuePlayed && idle > 20500) {
    gCampaignRandomCuePlayed = 1;
    PlayCue(CUE_WAIT_FIRST + LocalRandomRange(0, 3));
  } else if (idle > 45000 && !gCampaign.longIdleCueDone) {
    gCampaign.longIdleCueDone = 1;
    gCampaign.longIdleFlag = 1;
    CloseNarration();
    PlayCue(CUE_SNORE);
  }
}

void HandleKey(i32 key) {
  switch (key) {
    case KEY_ESCAPE:
      CloseNarration();
      ShowSetupScreen();
      return;
    case KEY_UP:
    case KEY_DOWN: {
      // Picks the column whose 1024 pixel page fills most of the view, by the midpoints 512 and
      // 1536: scroll 900 works on column 1.
      const i32 column = gCampaignScroll < 512 ? 0 : gCampaignScroll >= 1536 ? 2 : 1;
      const i32 selection = gCampaign.selection[column];
      const i32 within = selection < 0 ? 0 : selection % CAMPAIGN_COLUMN_ROWS;
      // The move stops at the column's ends. Up on its first row gives the same row again and
      // returns below without a sound.
      const i32 row = std::clamp(within + (key == KEY_UP ? -1 : 1), 0, CAMPAIGN_COLUMN_ROWS - 1) +
                      CAMPAIGN_COLUMN_ROWS * column;
      if (row == selection) return;
      PlaySound(&gSoundTable[SOUND_SCROLL], 0, 100, 0, 0);
      SelectCampaignScenario(column, row);
      return;
    }
    case KEY_RIGHT: ScrollCampaignBy(CAMPAIGN_SCROLL_STEP); return;
    case KEY_LEFT: ScrollCampaignBy(-CAMPAIGN_SCROLL_STEP); return;
    default: return;
  }
}

void UncoverGlassPiece(i32 piece) {
  if (gNewGameOptions.glassPieces[piece]) return;
  // Kept in the options, so the piece is still shown when a scroll rebuilds the controls.
  gNewGameOptions.glassPieces[piece] = 1;
  Send(MSG_SET_FLAGS, CAMPAIGN_GLASS_PIECE + piece, CTRLF_SHOWN);
  Send(MSG_REDRAW, CAMPAIGN_GLASS_PIECE + piece, 0);
  PlaySound(&gSoundTable[SOUND_GLASS], 0, 100, 0, 0);
  Repaint();
  ++gCampaign.glassCounter;
  // The first piece of a visit uses cue offset 0, the following ones 1 to 5 and then 1 again, so
  // offset 0 is not repeated.
  if (gCampaign.glassCounter > 5) gCampaign.glassCounter = 1;
  // Each new piece moves the moment on. Two pieces uncovered within 700 ms give a single cue, that
  // of the second.
  gCampaign.glassCueAt = PlatformTicks() + GLASS_CUE_DELAY_MS;
  if (!gCampaign.glassCueAt) gCampaign.glassCueAt = 1;  // 0 means none
}

}  // namespace

// Idle messages run the narration; keys, clicks and commands first count as input, which puts off
// the idle cues. The result is 0 for chapter rows and glass pieces and 1 for everything else.
int HandleCampaignScreen(InputEvent* msg) {
  switch (msg->type) {
    case MSG_NONE:
      NarrationTimer();
      gCampaignState = NarrationOpen() ? 1 : 0;
      return 1;
    case MSG_KEYDOWN:
      NoteCampaignInput();
      HandleKey(static_cast<i32>(msg->a));
      return 1;
    case MSG_CLICK:
      NoteCampaignInput();
      return 1;
    case MSG_COMMAND: break;
    default: return 1;
  }
  NoteCampaignInput();
  const i32 id = msg->id;
  if (id >= CAMPAIGN_ROW_SPOT && id < CAMPAIGN_ROW_SPOT + static_cast<i32>(CAMPAIGN_SCENARIOS)) {
    const i32 row = id - CAMPAIGN_ROW_SPOT, column = row / CAMPAIGN_COLUMN_ROWS;
    const u32 now = InputTime(msg);
    // The row must already be selected, so a first click selects and a second one plays. Clicks at
    // 1000 and 1399 start the chapter, at 1000 and 1400 they do not. The times come from the
    // messages, so slow handling does not stretch the gap.
    const bool twice = row == gCampaign.selection[column] &&
                       static_cast<i32>(now - gCampaign.lastScenarioClickAt) <= DOUBLE_CLICK_MS;
    gCampaign.lastScenarioClickAt = now;
    if (twice) {
      PlayCampaignScenario(row);
    } else {
      PlaySound(&gSoundTable[SOUND_SCROLL], 0, 100, 0, 0);
      SelectCampaignScenario(column, row);
    }
    return 0;
  }
  if (id >= CAMPAIGN_GLASS_SPOT && id < CAMPAIGN_GLASS_SPOT + CAMPAIGN_GLASS_PIECES) {
    UncoverGlassPiece(id - CAMPAIGN_GLASS_SPOT);
    return 0;
  }
  if (id >= CAMPAIGN_OPTION && id < CAMPAIGN_OPTION + 3 * CAMPAIGN_COLUMNS) {
    gCampaign.option[(id - CAMPAIGN_OPTION) % 3] = (id - CAMPAIGN_OPTION) / 3;
  } else if (id >= CAMPAIGN_PLAY_SPOT && id < CAMPAIGN_PLAY_SPOT + CAMPAIGN_COLUMNS) {
    // A column without a choice passes -1, which PlayCampaignScenario turns away.
    PlayCampaignScenario(gCampaign.selection[id - CAMPAIGN_PLAY_SPOT]);
  } else if (id >= CAMPAIGN_BACK_SPOT && id < CAMPAIGN_BACK_SPOT + CAMPAIGN_COLUMNS) {
    CloseNarration();
    ShowSetupScreen();
  }
  return 1;
}

void DrawCampaignBackground(i32 id, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  ImageBank* bank = gSharedBanks[gCampaign.layout ? BANK_PANORAMA_SECOND : BANK_PANORAMA_FIRST];
  if (!bank) return;
  // The bank holds the 24 tiles of the upper strip first, then the 24 of the lower one.
  const i32 base = id == CAMPAIGN_BACKGROUND_BOTTOM ? 24 : 0;
  for (i32 i = 0; i < 12; ++i) {
    for (i32 half = 0; half < 2; ++half) {
      // Each 256 pixel slot is two tiles of 128. Slot 3, half 1 starts at panorama x 896 and is
      // entry 7 in the upper strip, 31 in the lower. Tiles wholly outside the control are skipped.
      const i32 left = 256 * i + 128 * half - gCampaignScroll;
      if (left + 128 <= x || left >= x + width) continue;
      if (ImageEntry* entry = bank->GetEntry(2 * i + half + base))
        DrawImage(entry, &gScreen, left, y, 1, x, y, x + width - 1, y + height - 1, PALETTE_SLOT, 0, LAYERS,
                  ALPHA_NONE);
    }
  }
}

void DrawCampaignPreview(i32 id, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const i32 column = id - CAMPAIGN_PREVIEW;
  if (column < 0 || column >= CAMPAIGN_COLUMNS) return;
  // The header object exists even when nothing is selected and may hold an earlier chapter, so the
  // selection decides whether it is used.
  const ScenarioSettings* header = gCampaign.selection[column] >= 0 ? gCampaign.header[column] : nullptr;
  DrawScaledHeaderPreview(header, x, y, width, height, header ? header->previewKind == 1 : 0);
}

void DrawCampaignScenarioButton(i32 id, i32, i32, i32, i32 x, i32 y, i32 w, i32 h, i32) {
  const i32 p = id - CAMPAIGN_ROW_BUTTON;
  if (p < 0 || p >= CAMPAIGN_SCENARIOS) return;
  const CampaignScenario& row = CampaignScenarioTable[GetCampaignNumber()][p];
  const i32 right = x + w - 1, bottom = y + h - 1;
  if (gCampaign.layout == 0) {
    const i32 personality = std::clamp(row.personality, 0, static_cast<i32>(PERSONALITY_COUNT) - 1);
    ImageBank* portraits = gSharedBanks[BANK_PORTRAITS];
    if (ImageEntry* entry = portraits ? portraits->GetEntry(gPersonalities[personality].portrait) : nullptr)
      DrawImage(entry, &gScreen, x + 2, y + 2, 1, x, y, right, bottom, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
  }
  // The first layout starts the text at 37 to clear the portrait. Of a row width of 230 it leaves
  // 161 pixels for text, the second layout 207.
  const i32 textX = gCampaign.layout == 0 ? 37 : 9, textWidth = w - (gCampaign.layout == 0 ? 69 : 23);
  DrawText(gCampaignFonts[0], &gScreen, GetText(row.labelText), x + textX, y + 2, textWidth, h - 1, 3, TEXT_LEFT, 0,
           1, x, y, right, bottom, 0);
  if (const i32 medal = Medal(p)) {
    ImageBank* misc = gSharedBanks[BANK_MISC];
    // The first two frames of this bank are the option toggle's off and on pictures, so medals 1
    // to 4 are frames 2 to 5. Level 0 draws none.
    if (ImageEntry* entry = misc ? misc->GetEntry(medal + 1) : nullptr)
      DrawImage(entry, &gScreen, x + w - 35, y + (h - 35) / 2, 1, x, y, right, bottom, PALETTE_SLOT, 0, LAYERS,
                ALPHA_NONE);
  }
  // Comes last so that the shading covers the portrait, the text and the medal of the selected row
  // alike.
  if (gCampaign.selection[p / CAMPAIGN_COLUMN_ROWS] == p && gShadeTables && !gMeasureOnly)
    RemapRect(&gScreen, gShadeTables[1], x, y, right, bottom);
}

// Writes straight into the screen's pixels in one of two ways: a sketch is copied point for point,
// a picture is scaled to the given size. Without a header the area is cleared, unless a sketch was
// asked for.
void DrawScaledHeaderPreview(const ScenarioSettings* header, i32 x, i32 y, i32 width, i32 height, i32 sketch) {
  if (gMeasureOnly || gAnimationPass) return;
  if (width <= 0 || height <= 0) return;
  if (!header) {
    if (!sketch) ClearRect(&gScreen, x, y, x + width - 1, y + height - 1);
    return;
  }
  i32 left = x, top = y, right = x + width - 1, bottom = y + height - 1;
  if (gClipToChangedArea) {
    left = std::max(left, gChangedArea.left);
    top = std::max(top, gChangedArea.top);
    right = std::min(right, gChangedArea.right);
    bottom = std::min(bottom, gChangedArea.bottom);
  }
  // put checks no bounds, so the limits must lie within the screen before the first pixel is
  // written.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, gScreen.width - 1);
  bottom = std::min(bottom, gScreen.height - 1);
  if (left > right || top > bottom || !gScreen.pixels) return;
  const bool eightBit = gScreen.flags & SURF_8BIT;
  auto put = [&](i32 sx, i32 sy, u16 pixel) {
    // Rows follow one another without padding, gScreen.width pixels each; at counts pixels, and
    // the cast below decides whether one is a byte or two.
    const size_t at = static_cast<size_t>(sy) * gScreen.width + sx;
    if (eightBit)
      static_cast<u8*>(gScreen.pixels)[at] = static_cast<u8>(pixel);
    else
      static_cast<u16*>(gScreen.pixels)[at] = pixel;
  };
  if (sketch) {
    const u16 colours[4] = {0, RgbToPixel(5, 4, 2), RgbToPixel(18, 20, 23), RgbToPixel(21, 20, 17)};
    // One byte for each point and no scaling: an area larger than the sketch keeps its old
    // contents beyond HEADER_SKETCH_SIDE.
    for (i32 sy = top; sy <= bottom && sy - y < HEADER_SKETCH_SIDE; ++sy) {
      for (i32 sx = left; sx <= right && sx - x < HEADER_SKETCH_SIDE; ++sx) {
        const u8 point = header->preview[(sy - y) * HEADER_SKETCH_SIDE + (sx - x)];
        // Values 1 to 3 pick a colour; 0 and anything higher leave the background showing.
        if (point >= 1 && point <= 3) put(sx, sy, colours[point]);
      }
    }
    return;
  }
  // Source pixels per screen pixel in 16.16 fixed point. Were the picture 128 wide and the area
  // 170, the step would be 49344, and screen column 169 would read source column 127. The 64-bit
  // type keeps the shift and the products from overflowing.
  const i64 stepX = (static_cast<i64>(HEADER_PICTURE_SIDE) << 16) / width;
  const i64 stepY = (static_cast<i64>(HEADER_PICTURE_SIDE) << 16) / height;
  const bool convert = eightBit || gPixelFormat != PIXFMT_555;
  for (i32 sy = top; sy <= bottom; ++sy) {
    // Measured from y, not from the clipped top, so a partial redraw picks the same source rows as
    // a full one.
    const i64 row = std::min<i64>(((sy - y) * stepY) >> 16, HEADER_PICTURE_SIDE - 1);
    for (i32 sx = left; sx <= right; ++sx) {
      const i64 column = std::min<i64>(((sx - x) * stepX) >> 16, HEADER_PICTURE_SIDE - 1);
      // The picture is stored as 16-bit little-endian values, two bytes per pixel, row by row.
      const u16 colour = LoadLe16(header->preview + 2 * (row * HEADER_PICTURE_SIDE + column));
      // On a 16-bit screen this value is transparent and keeps what lies beneath. An 8-bit screen
      // converts and draws it like any other colour.
      if (!eightBit && colour == 0xFFFF) continue;
      put(sx, sy, convert ? Rgb555ToPixel(colour) : colour);
    }
  }
}
