/*
 * Runs the modal settings dialog, whose choices take effect and are saved as they are made.
 * ShowSettingsWindow builds the window and hands it to RunModal. Buttons, toggles and drop-downs
 * then arrive in HandleSettingsWindow, while sliders and tabs come in through callbacks. After a
 * change, ShowSettingsValues copies the stored values back into the controls, which also puts a
 * refused choice back to what really holds. gSettingsRefreshing keeps that copying from being
 * taken for new choices, and gScreenUpdateLock gathers the redraws of a step into one update.
 */
#include "screens/settings_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/cd_music.h"
#include "engine/engine_state.h"
#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/video.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "world/world_engine.h"

Window* gSettingsWindow = nullptr;
// Above 0 while ShowSettingsValues sets the controls. HandleSettingsWindow then swallows every
// message and ApplySettingsChoice returns at once, so a control's echo of its new value is not
// applied and saved again.
i32 gSettingsRefreshing = 0;

namespace {

// A detail slider, the label beside it and the preference word it sets.
struct DetailSlider {
  // The label's id is not stored: it is the slider's id less one, so slider 34915 has label 34914.
  i32 slider;
  i32 Preferences::*word;
  bool redrawsMap;
};
// The words run from -1 to 4 and the slider positions from 0 to 5, so a position is the word plus
// one. Both ApplySettingsChoice and ShowSettingsValues rely on this shift.
constexpr DetailSlider kDetailSliders[] = {
    {34915, &Preferences::detail8, true},        {34917, &Preferences::detail12, true},
    {34919, &Preferences::detail28, true},       {34921, &Preferences::nearViewLimit, true},
    {34923, &Preferences::detail24, true},       {34925, &Preferences::detail20, true},
    {34927, &Preferences::detail36, true},       {34929, &Preferences::farViewLimit, false},
};
// The controls that get SliderMoved as their change callback. A new detail slider has to be
// entered here as well as in kDetailSliders, or its moves never reach ApplySettingsChoice.
constexpr i32 kSliders[] = {SETTINGS_SPEED, SETTINGS_EFFECTS, SETTINGS_MUSIC, 34915, 34917, 34919,
                            34921,          34923,            34925,          34927, 34929, SETTINGS_VIEW_SIZE};
// The controls that English and German add, moved up to make room for the
// edge-scrolling toggle, and by how much.
constexpr struct {
  i32 id, up;
} kMovedUp[] = {{SETTINGS_FULL_SCREEN, 4}, {SETTINGS_GRID, 8}, {SETTINGS_POINTER, 12}, {SETTINGS_INTRO, 16},
                {SETTINGS_EDGE_SCROLL, 20}};
constexpr i32 kAutosaveChoices = 5;
constexpr i32 kPresets = 6;
constexpr i32 kTabs = 3;

// Without a settings window nothing is sent and the result is 1, so the helpers built on this may
// be called when the dialog is closed.
int Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  return gSettingsWindow ? gSettingsWindow->Send(type, id, a, b) : 1;
}
void SetCaption(i32 id, const char* text) { Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text)); }
i32 Ask(i32 displayRefusal) { return MessageBox(GetText(displayRefusal), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

void Save() { SavePreferences(); }

// Row of gModeTable for the current colour depth: 0 for 16 bit, 1 for 256 colours. Without display
// settings it is row 0.
i32 DepthRow() { return gDisplaySettings && gDisplaySettings->eightBit ? 1 : 0; }
i32 ScreenMode() { return gDisplaySettings ? gDisplaySettings->screenMode : SCREEN_MODE_WINDOW; }
// Neither index is checked here, so the caller must pass a row and a mode that the table holds.
bool Offers(i32 row, i32 mode) { return gModeTable[row][mode].available != 0; }

// ChangeDisplayMode with the change forced through, so that an unchanged mode
// is set again with the new shrink or pan.
int ForcedDisplayMode(i32 row, i32 mode) {
  ++gForceModeChange;
  const int done = ChangeDisplayMode(row, mode, 1);
  --gForceModeChange;
  return done;
}

// Full screen means 800 or 1024 as fullScreen800 says; the toggle itself only decides between
// window and full screen.
void ChooseScreenSize(bool fullScreen) {
  Preferences* p = gPreferences;
  const i32 mode = !fullScreen ? SCREEN_MODE_WINDOW : p->fullScreen800 ? SCREEN_MODE_800 : SCREEN_MODE_1024;
  const int done = ChangeScreenSize(mode);
  // Shown before the result is looked at: after a refusal the toggle has to go back to the mode
  // still in use before the message box appears.
  ShowSettingsValues();
  if (done) {
    Save();
    UpdateScreen(1, 0);
  } else {
    Ask(fullScreen ? TEXT_NO_FULL_SCREEN : TEXT_NO_WINDOW);
  }
}

// Handles four cases: in a window the choice is stored and the window mode set again; a size that
// neither depth offers is refused; a size that only the other depth offers goes through the
// fallback; otherwise the size is set directly. The two refusals return before fullScreen800 is
// written, so ShowSettingsValues turns the toggle back and nothing is saved.
void Choose800(bool on) {
  Preferences* p = gPreferences;
  const i32 row = DepthRow();
  if (ScreenMode() == SCREEN_MODE_WINDOW) {
    p->fullScreen800 = on ? 1 : 0;
    ForcedDisplayMode(row, SCREEN_MODE_WINDOW);
  } else if (on && !Offers(0, SCREEN_MODE_800) && !Offers(1, SCREEN_MODE_800)) {
    Ask(TEXT_NO_800);
    ShowSettingsValues();
    return;
  } else if (!on && !Offers(0, SCREEN_MODE_1024) && !Offers(1, SCREEN_MODE_1024)) {
    Ask(TEXT_NO_1024);
    ShowSettingsValues();
    return;
  } else if ((!on && !Offers(row, SCREEN_MODE_1024)) || (on && !Offers(row, SCREEN_MODE_800))) {
    // This depth lacks the size: the other depth is tried through the fallback.
    p->fullScreen800 = on ? 1 : 0;
    ForcedDisplayMode(row, SCREEN_MODE_1024);
  } else {
    p->fullScreen800 = on ? 1 : 0;
    ForcedDisplayMode(row, on ? SCREEN_MODE_800 : SCREEN_MODE_1024);
    // The row was read before the mode change, so this asks for the depth that was in use when the
    // player made the choice.
    SetColourDepth(row);
  }
  Save();
  ShowSettingsValues();
}

// Panning can be changed only while fullScreen800 is set; otherwise the preference stays as it was
// and the toggle is put back. In a window a repaint is enough, but a full-screen mode is set again
// although its number is the same.
void ChoosePanning(bool on) {
  Preferences* p = gPreferences;
  if (!p->fullScreen800) {
    Ask(TEXT_NO_PAN);
    ShowSettingsValues();
    return;
  }
  p->pan800 = on ? 1 : 0;
  if (ScreenMode() == SCREEN_MODE_WINDOW) UpdateScreen(1, 1);
  else ForcedDisplayMode(DepthRow(), ScreenMode());
  Save();
}

// The choice is 0 to 2, taken from the button's distance to SETTINGS_PIXEL_FORMAT.
// HandleSettingsWindow has already checked gDisplaySettings, which is used here without a test.
void ChoosePixelFormat(i32 choice) {
  gDisplaySettings->pixelFormatOverride = choice;
  const i32 mode = ScreenMode();
  // The mode indexes gModeTable, so a value outside 0 to 3 only stores the choice and repaints,
  // with no masks set.
  if (mode >= 0 && mode < 4) {
    const VideoModeEntry& e = gModeTable[DepthRow()][mode];
    SetPixelFormat(e.redMask, e.greenMask, e.blueMask);
  }
  UpdateScreen(1, 1);
  Save();
}

// The controls that only English and German have.
void AddLanguageControls() {
  ToggleButtonLayout toggle{};
  toggle.head = ControlAt(SETTINGS_BANKRUPT_TRACK, 371, 318, 315, 30);
  toggle.head.type = CTRL_TOGGLE;
  toggle.head.group = SETTINGS_GROUP_GAME;
  toggle.head.textStyle1 = 2;  // left-justified
  toggle.head.fontNumber = 2;
  toggle.head.textColour = 1;
  toggle.imageY = 4;
  toggle.offFrame = CHECK_BOX_OFF_FRAME;
  toggle.onFrame = CHECK_BOX_ON_FRAME;
  toggle.textX = 30;
  toggle.textMaxWidth = 285;
  toggle.textMaxHeight = 30;
  ControlTexts texts;
  texts.bankName = kCheckBoxBank;
  texts.statusText = GetText(TEXT_BANKRUPT_TRACK_ON);
  gSettingsWindow->AddControl(new ToggleButton(toggle, texts, GetText(TEXT_BANKRUPT_TRACK_OFF)));

  const char* name = GetText(TEXT_AUTOSAVE_NAME);
  EditFieldLayout field{};
  field.head = ControlAt(SETTINGS_AUTOSAVE_NAME, 319, 356, 80, 28);
  field.head.type = CTRL_EDITFIELD;
  field.head.group = SETTINGS_GROUP_GAME;
  field.head.fontNumber = 2;
  field.head.textColour = 1;
  field.head.textStyle1 = 2;
  // The field takes no more characters than its own text has, capped at EDIT_MAX_LENGTH: a text of
  // 9 characters gives a limit of 9.
  field.maxLength = static_cast<i32>(strnlen(name, EDIT_MAX_LENGTH));
  gSettingsWindow->AddControl(new EditField(field, ControlTexts{}, name));

  ListBoxLayout list{};
  list.head = ControlAt(SETTINGS_AUTOSAVE, 409, 356, 228, 33);
  list.head.type = CTRL_LISTBOX;
  list.head.group = SETTINGS_GROUP_GAME;
  list.head.fontNumber = 2;
  list.head.textColour = 1;
  list.visibleRows = kAutosaveChoices;
  list.rowsLeft = 6;
  list.rowsTop = 6;
  list.rowWidth = 196;
  list.itemAlign = 2;
  list.dropDown = 1;
  ControlTexts listTexts;
  listTexts.bankName = "trainbdl.imb";
  listTexts.statusText = GetText(TEXT_AUTOSAVE);
  gSettingsWindow->AddControl(new ListBox(list, listTexts));
  // Each item's value is its index, 0 to 4. That number comes back in the message's b and is
  // stored as the autosave preference.
  for (i32 i = 0; i < kAutosaveChoices; ++i)
    Send(MSG_ADD_ITEM, SETTINGS_AUTOSAVE, reinterpret_cast<intptr_t>(GetText(TEXT_AUTOSAVE_CHOICE + i)), i);

  // Read before the loop below moves the intro toggle. With intro at y, the new toggle is made at
  // y + 34 and moved up 20 to y + 14, while intro goes up 16 to y - 16. They end 30 apart, exactly
  // the height of the new toggle.
  Control* intro = gSettingsWindow->FindControl(SETTINGS_INTRO);
  const i32 introY = intro ? intro->rec.y : 0;
  // The layout of the first toggle is used again: only the head is replaced, so the frames and
  // text offsets carry over, as does the image bank in texts.
  toggle.head = ControlAt(SETTINGS_EDGE_SCROLL, 371, introY + 34, 315, 30);
  toggle.head.type = CTRL_TOGGLE;
  toggle.head.group = SETTINGS_GROUP_DISPLAY;
  toggle.head.textStyle1 = 2;
  toggle.head.fontNumber = 2;
  toggle.head.textColour = 1;
  texts.statusText = GetText(TEXT_EDGE_SCROLL_ON);
  gSettingsWindow->AddControl(new ToggleButton(toggle, texts, GetText(TEXT_EDGE_SCROLL_OFF)));

  // Has to follow the AddControl above, because the edge-scrolling toggle is itself in the table
  // and FindControl must find it.
  for (const auto& m : kMovedUp)
    if (Control* c = gSettingsWindow->FindControl(m.id)) Send(MSG_SET_Y, m.id, c->rec.y - m.up);
}

void SelectTab(i32 item, i32) { HighlightSettingsTab(item); }
// A missing scroll bar is passed on as control 0, which ApplySettingsChoice ignores.
void SliderMoved(ScrollBar* bar, i32 position) { ApplySettingsChoice(bar ? bar->rec.id : 0, position); }

void SetCheck(i32 id, i32 on) { Send(MSG_SET_CHECK, id, on ? 1 : 0); }

}  // namespace

// Returns 0 when the dialog ended with Cancel and 1 otherwise, also when it could not open because
// the preferences or display settings are missing.
i32 ShowSettingsWindow() {
  if (!gPreferences || !gDisplaySettings) return 1;
  gSettingsWindow = new Window(SETTINGS_X, SETTINGS_Y, "settings.win");
  for (i32 i = 0; i < kTabs; ++i)
    Send(MSG_ADD_ITEM, SETTINGS_TABS, reinterpret_cast<intptr_t>(GetText(TEXT_SETTINGS_TAB + i)), i);
  // Comes before the first tab selection and the first refresh, so that the added controls are
  // hidden or shown with their group and receive their values like the rest.
  if (gLanguage == LANGUAGE_ENGLISH || gLanguage == LANGUAGE_GERMAN) AddLanguageControls();
  Send(MSG_SET_SELECT_CALLBACK, SETTINGS_TABS, reinterpret_cast<intptr_t>(&SelectTab));
  // Every choice is saved while the dialog is open and no earlier state is kept, so Cancel would
  // have nothing to restore.
  Send(MSG_CLEAR_FLAGS, SETTINGS_CANCEL, CTRLF_ENABLED);
  for (i32 id : kSliders) Send(MSG_SET_CHANGE_CALLBACK, id, reinterpret_cast<intptr_t>(&SliderMoved));
  for (i32 i = 0; i < kPresets; ++i)
    Send(MSG_ADD_ITEM, SETTINGS_PRESET, reinterpret_cast<intptr_t>(GetText(TEXT_DETAIL_PRESET + i)), i);
  ++gQuietCount;
  Send(MSG_SELECT, SETTINGS_TABS, 0);
  --gQuietCount;
  ShowSettingsValues();
  const i32 result = RunModal(gSettingsWindow, HandleSettingsWindow, 1, 0, 0, 0);
  CloseWindow(gSettingsWindow);
  delete gSettingsWindow;
  // From here on Send and ShowSettingsValues see that there is no window and leave the deleted one
  // alone.
  gSettingsWindow = nullptr;
  // The hold taken when the dialog ended.
  if (gScreenUpdateLock > 0) --gScreenUpdateLock;
  UpdateScreen(1, 0);
  return result == SETTINGS_CANCEL ? 0 : 1;
}

// Tab index 0 to 2 stands for control group SETTINGS_GROUP_FIRST + index. The other groups are
// hidden before this one is shown, all under the update lock, so the pages never appear on top of
// each other.
void HighlightSettingsTab(i32 index) {
  if (!gSettingsWindow) return;
  ++gQuietCount;
  ++gScreenUpdateLock;
  for (i32 group = SETTINGS_GROUP_FIRST; group <= SETTINGS_GROUP_LAST; ++group)
    if (group != SETTINGS_GROUP_FIRST + index) Send(MSG_HIDE_GROUP, group, 1);
  Send(MSG_SHOW_GROUP, SETTINGS_GROUP_FIRST + index, 1);
  gSettingsWindow->Invalidate();
  --gScreenUpdateLock;
  --gQuietCount;
  UpdateScreen(1, 0);
}

int HandleSettingsWindow(Window*, InputEvent* msg) {
  // Stands ahead of every early return, so the hook runs for each message, even one that is
  // swallowed during a refresh.
  if (gGameStepHook) gGameStepHook();
  if (gSettingsRefreshing) return 1;
  if (msg->type == MSG_CLICK && (msg->id == SETTINGS_OK || msg->id == SETTINGS_CANCEL)) {
    // Raised here and lowered by ShowSettingsWindow only after the window is deleted, so the
    // closing is painted in one update.
    ++gScreenUpdateLock;
    // The click is turned into the end message in place and keeps its id; ShowSettingsWindow
    // compares the result of RunModal with SETTINGS_CANCEL.
    msg->type = MSG_END_MODAL;
    return 1;
  }
  if (msg->type != MSG_COMMAND || !gPreferences || !gDisplaySettings) return 0;
  Preferences* p = gPreferences;
  const i32 id = msg->id;
  // Toggles carry their new state in a, while the preset and autosave lists carry the chosen value
  // in b.
  const i32 state = static_cast<i32>(msg->a);
  bool refresh = false;  // the assignments end with a save and a refresh
  switch (id) {
    case SETTINGS_PRESET:
      ApplyDetailPreset(static_cast<i32>(msg->b));
      refresh = true;
      break;
    case SETTINGS_DEPTH_16:
    case SETTINGS_DEPTH_256: {
      const i32 row = id == SETTINGS_DEPTH_16 ? 0 : 1;
      // After a refusal the refresh below marks the depth that is really in use again.
      if (!SetColourDepth(row)) Ask(row == 0 ? TEXT_NO_16_BIT : TEXT_NO_256_COLOURS);
      refresh = true;
      break;
    }
    case SETTINGS_GRID:
      p->gridLines = state ? 1 : 0;
      RedrawMapViews();
      refresh = true;
      break;
    case SETTINGS_CLOCK:
      p->clockRunsUnderDialogs = state ? 1 : 0;
      Save();
      break;
    case SETTINGS_WATER_ON:
    case SETTINGS_WATER_OFF:
      // One choice sets both words. The banks are loaded before the map is redrawn, or the redraw
      // would still use the previous images.
      p->richGraphics = p->buildingImageSet = id == SETTINGS_WATER_ON ? 1 : 0;
      LoadWaterImageBanks();
      RedrawMapViews();
      refresh = true;
      break;
    case SETTINGS_MAP_DISPLAY_2:
    case SETTINGS_MAP_DISPLAY_1:
    case SETTINGS_MAP_DISPLAY_0:
      // The ids run against the values: the button two below SETTINGS_MAP_DISPLAY_0 stores 2.
      // ShowSettingsValues subtracts in the same way to find the button.
      p->companyFlags = SETTINGS_MAP_DISPLAY_0 - id;
      RedrawMapViews();
      refresh = true;
      break;
    case SETTINGS_FULL_SCREEN:
      ChooseScreenSize(state != 0);
      break;
    case SETTINGS_TIMED_BOXES:
      // Flips the stored word and ignores the state sent; the refresh then sets the mark from the
      // word.
      p->timedBoxes = p->timedBoxes ? 0 : 1;
      refresh = true;
      break;
    case SETTINGS_POINTER:
      if (gGuiOptions) {
        gGuiOptions->softwarePointer = gGuiOptions->softwarePointer ? 0 : 1;
        if (gMousePointer) gMousePointer->SetSoftware(gGuiOptions->softwarePointer);
      }
      Save();
      break;
    case SETTINGS_INTRO:
      p->playIntro = state ? 1 : 0;
      Save();
      break;
    case SETTINGS_TIPS:
      p->showTips = state ? 1 : 0;
      Save();
      break;
    case SETTINGS_HINTS:
      p->showHints = state ? 1 : 0;
      // Cleared on switching off as well as on, so the record of hints starts afresh either way.
      memset(p->hintsShown, 0, SETTINGS_HINT_COUNT);
      Save();
      break;
    case SETTINGS_CASH_SOUND:
    case SETTINGS_CASH_SOUND + 1:
    case SETTINGS_CASH_SOUND + 2:
      // The three buttons have consecutive ids and the distance from the first is the stored
      // value, so the last one stores 2. The year-end and pixel format buttons work alike.
      p->cashSound = id - SETTINGS_CASH_SOUND;
      Save();
      break;
    case SETTINGS_YEAR_END:
    case SETTINGS_YEAR_END + 1:
    case SETTINGS_YEAR_END + 2:
      p->yearEndReport = id - SETTINGS_YEAR_END;
      Save();
      break;
    case SETTINGS_PIXEL_FORMAT:
    case SETTINGS_PIXEL_FORMAT + 1:
    case SETTINGS_PIXEL_FORMAT + 2:
      ChoosePixelFormat(id - SETTINGS_PIXEL_FORMAT);
      break;
    case SETTINGS_AUTOSAVE:
      // A value outside the list leaves the preference alone; the refresh then selects the stored
      // choice again.
      if (msg->b >= 0 && msg->b < kAutosaveChoices) p->autosave = static_cast<i32>(msg->b);
      refresh = true;
      break;
    case SETTINGS_BANKRUPT_TRACK:
      p->removeBankruptTrack = state ? 1 : 0;
      Save();
      break;
    case SETTINGS_EDGE_SCROLL:
      p->edgeScrolling = state ? 1 : 0;
      Save();
      break;
    case SETTINGS_800:
      Choose800(state != 0);
      break;
    case SETTINGS_PAN:
      ChoosePanning(state != 0);
      break;
    default:
      break;
  }
  if (refresh) {
    Save();
    ShowSettingsValues();
  }
  return 0;
}

// Applies one slider move. Calls made during a refresh, or for control 0, do nothing. The lock is
// held across the change, the save and the refresh, so map redraws and new labels appear together
// at the end.
void ApplySettingsChoice(i32 control, i32 position) {
  if (gSettingsRefreshing || !control || !gPreferences) return;
  Preferences* p = gPreferences;
  ++gScreenUpdateLock;
  if (control == SETTINGS_SPEED) {
    // The speed is posted as a command and not written here; the refresh below shows
    // gGameState.Speed as it stands at that moment.
    PostGameSpeedCommand(position);
  } else if (control == SETTINGS_EFFECTS) {
    SetEffectsVolume(position);
  } else if (control == SETTINGS_MUSIC) {
    SetMusicVolume(position, -1, -1);
  } else if (control == SETTINGS_VIEW_SIZE) {
    // The preset comes first, here and for the detail sliders, so that the value written after it
    // is the one that stays.
    ApplyDetailPreset(0);
    p->mainViewLayout = position;
    SetMainViewLayout(position);
  } else {
    for (const DetailSlider& d : kDetailSliders) {
      if (d.slider != control) continue;
      ApplyDetailPreset(0);
      // Position 0 stores -1 and position 5 stores 4.
      p->*d.word = position - 1;
      if (d.redrawsMap) RedrawMapViews();
    }
  }
  Save();
  ShowSettingsValues();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// Copies preferences, display settings and game speed into the controls. All three counters are
// raised after the only early return and lowered at the end; a return added in between would leave
// the dialog deaf and the screen held.
void ShowSettingsValues() {
  if (!gSettingsWindow || !gPreferences || !gDisplaySettings) return;
  const Preferences* p = gPreferences;
  const DisplaySettings* d = gDisplaySettings;
  ++gSettingsRefreshing;
  ++gScreenUpdateLock;
  ++gQuietCount;
  char text[64];
  snprintf(text, sizeof text, "< %d >", gGameState.Speed);
  SetCaption(SETTINGS_SPEED_LABEL, text);
  Send(MSG_SELECT, SETTINGS_SPEED, gGameState.Speed);
  // Divided by 100.0 to get a fraction: a volume of 75 is formatted from 0.75, where whole-number
  // division would give 0.
  FormatNumber(text, sizeof text, d->effectsVolume / 100.0, NUMBER_PERCENT, 0, 1);
  SetCaption(SETTINGS_EFFECTS_LABEL, text);
  Send(MSG_SELECT, SETTINGS_EFFECTS, d->effectsVolume);
  FormatNumber(text, sizeof text, d->cdVolume / 100.0, NUMBER_PERCENT, 0, 1);
  SetCaption(SETTINGS_MUSIC_LABEL, text);
  Send(MSG_SELECT, SETTINGS_MUSIC, d->cdVolume);
  for (const DetailSlider& s : kDetailSliders) {
    // The presets give the track level 5, one above the slider's range: it
    // shows as the highest level.
    const i32 v = std::clamp(p->*s.word, -1, 4);
    // A word of -1 takes the first level text and position 0; a word of 5 is shown as 4, at
    // position 5. Only the display is limited: the preference keeps its 5.
    SetCaption(s.slider - 1, GetText(TEXT_DETAIL_LEVEL + v + 1));
    Send(MSG_SELECT, s.slider, v + 1);
  }
  SetCaption(SETTINGS_VIEW_SIZE_LABEL, GetText(TEXT_VIEW_SIZE + p->mainViewLayout));
  Send(MSG_SELECT, SETTINGS_VIEW_SIZE, p->mainViewLayout);
  Send(MSG_SELECT_VALUE, SETTINGS_PRESET, p->detailPreset);
  Send(MSG_SELECT_VALUE, SETTINGS_AUTOSAVE, p->autosave);

  SetCheck(SETTINGS_GRID, p->gridLines);
  SetCheck(SETTINGS_CLOCK, p->clockRunsUnderDialogs);
  SetCheck(SETTINGS_FULL_SCREEN, d->screenMode != SCREEN_MODE_WINDOW);
  SetCheck(SETTINGS_TIMED_BOXES, p->timedBoxes);
  SetCheck(SETTINGS_POINTER, gGuiOptions && gGuiOptions->softwarePointer);
  SetCheck(SETTINGS_INTRO, p->playIntro);
  SetCheck(SETTINGS_TIPS, p->showTips);
  SetCheck(SETTINGS_BANKRUPT_TRACK, p->removeBankruptTrack);
  SetCheck(SETTINGS_HINTS, p->showHints);
  SetCheck(SETTINGS_EDGE_SCROLL, p->edgeScrolling);
  SetCheck(SETTINGS_800, p->fullScreen800);
  SetCheck(SETTINGS_PAN, p->pan800);

  // From here on only the chosen button of each set is sent a check; the others get no message
  // from this method.
  SetCheck(p->richGraphics ? SETTINGS_WATER_ON : SETTINGS_WATER_OFF, 1);
  SetCheck(SETTINGS_MAP_DISPLAY_0 - p->companyFlags, 1);
  SetCheck(d->eightBit ? SETTINGS_DEPTH_256 : SETTINGS_DEPTH_16, 1);
  SetCheck(SETTINGS_CASH_SOUND + p->cashSound, 1);
  SetCheck(SETTINGS_YEAR_END + p->yearEndReport, 1);
  SetCheck(SETTINGS_PIXEL_FORMAT + d->pixelFormatOverride, 1);
  --gQuietCount;
  --gScreenUpdateLock;
  --gSettingsRefreshing;
  // When ApplySettingsChoice is the caller, its own lock is still raised here, and its
  // UpdateScreen after lowering it does the painting.
  UpdateScreen(1, 0);
}
