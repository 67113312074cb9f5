// The file requester: see file_requester.h.
#include "screens/file_requester.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/file_list.h"
#include "screens/screen_services.h"
#include "sim/local_selection.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

// The name to return when no entry is selected. It is replaced only through AssignString and is
// null while an entry is selected or no requester runs.
char* gTypedFileName = nullptr;
// Null while the requester runs on the setup screen; Send and Ask then go to the global message
// functions instead of a window.
Window* gFileRequesterWindow = nullptr;
// Becomes 1 at the first message. RunFileRequester reads it afterwards to learn whether the screen
// lock it took was already released.
i32 gFileRequesterFilled = 0;
// Above 0 while the controls are being filled, so that the selection made by the program can be
// told from one made by the player.
i32 gFileRequesterFilling = 0;
// Outlives a run of the requester. A value below FILEREQ_FIRST_YEAR, such as the initial 0, means
// that no year has been chosen yet.
i32 gRequesterStartYear = 0;

namespace {

constexpr i32 kTextSize = 512;
constexpr i32 kNoteMargin = 4;  // the empty list's note inside the preview's box

// This and ReturnsTitle test a range, so they depend on the numeric order of the FILEREQ_ kinds: 4
// to 8 here, 3 to 8 there.
bool OnSetupScreen(i32 kind) { return kind >= FILEREQ_SETUP_GAME && kind <= FILEREQ_SETUP_GAME_DETAILS; }
bool TypesName(i32 kind) {
  return kind == FILEREQ_SAVE_GAME || kind == FILEREQ_SAVE_SCENARIO || kind == FILEREQ_CAMPAIGN_SAVE;
}
bool ShowsDetails(i32 kind) {
  return kind == FILEREQ_SETUP_EDITOR_SCENARIO || kind == FILEREQ_SETUP_SCENARIO ||
         kind == FILEREQ_SETUP_GAME_DETAILS;
}
bool ReturnsTitle(i32 kind) { return kind >= FILEREQ_LOAD_SCENARIO && kind <= FILEREQ_SETUP_GAME_DETAILS; }

// A message to the requester's controls: in its own window, or the setup screen's.
void Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0) {
  if (gFileRequesterWindow)
    gFileRequesterWindow->Send(type, id, a, b);
  else
    SendGuiMessage(type, id, a, b);
}
void SendText(i32 type, i32 id, const char* text) { Send(type, id, reinterpret_cast<intptr_t>(text)); }

// A question to a control; its answer in a, or fallback when none answered.
intptr_t Ask(i32 type, i32 id, intptr_t fallback) {
  // The fallback travels in the answer's own field, so it comes back unchanged when no control
  // writes there. A message whose type was changed on the way is not taken as an answer.
  InputEvent ask{};
  ask.type = type;
  ask.id = id;
  ask.a = fallback;
  if (gFileRequesterWindow)
    gFileRequesterWindow->Route(&ask);
  else
    DispatchGuiMessage(&ask);
  return ask.type == type ? ask.a : fallback;
}

// The selected entry of the list, or -1.
i32 Selection() {
  // The control's index is checked against the list in memory, so callers may index gFileList with
  // any result that is not negative.
  const intptr_t index = Ask(MSG_GET_SELECTION, FILEREQ_LIST, -1);
  return gFileList && index >= 0 && index < gFileListCount ? static_cast<i32>(index) : -1;
}

// A typed name that accepting may return: one that can become a file name to save.
bool TypedNameAcceptable() { return gNameTyped && gTypedFileName && IsPlainFileName(gTypedFileName, SAVE_NAME_MAX); }
bool CanAccept() { return Selection() >= 0 || TypedNameAcceptable(); }

void ShowYear(i32 year) {
  char text[32];
  SendText(MSG_SET_CAPTION, FILEREQ_START_YEAR, FormatNumber(text, sizeof text, year, NUMBER_PLAIN, 10, 1));
}

// The result is passed by value, so EndWith(msg, msg->id) still has the id after the message is
// cleared.
void EndWith(InputEvent* msg, i32 result) {
  *msg = InputEvent{};
  msg->type = MSG_END_MODAL;
  msg->id = result;
}

// A start-year button: the year moves by step within the entry's bounds and 1800..2100.
void StepStartYear(i32 button) {
  const i32 index = Selection();
  if (index < 0) return;
  const FileListEntry& entry = gFileList[index];
  const i32 year = StepStartYearWithin(gRequesterStartYear, entry.header.earliestStartYear,
                                       entry.header.latestStartYear, button);
  // An unchanged year has already been explained by the box in StepStartYearWithin.
  if (year == gRequesterStartYear) return;
  gRequesterStartYear = year;
  ShowYear(year);
}

}  // namespace

// Moves one step, then clamps to the entry's bounds, where 0 means no bound, and last to the
// general range, which therefore wins. With a latest year of 1850, "later" from 1850 is cut back
// to 1850 and shows the limit in a box. The same button from 1900 gives 1850, so a year beyond the
// bound is pulled back to it.
i32 StepStartYearWithin(i32 year, i32 earliest, i32 latest, i32 button) {
  i32 next = year + (button == FILEREQ_YEAR_LATER ? FILEREQ_YEAR_STEP : -FILEREQ_YEAR_STEP);
  if (earliest != 0 && next < earliest) next = earliest;
  if (latest != 0 && next > latest) next = latest;
  if (next < FILEREQ_FIRST_YEAR) next = FILEREQ_FIRST_YEAR;
  if (next > FILEREQ_LAST_YEAR) next = FILEREQ_LAST_YEAR;
  if (next == year) {
    char number[32], text[kTextSize];
    FormatNumber(number, sizeof number, year, NUMBER_PLAIN, 10, 1);
    FormatText(text, sizeof text,
               GetText(button == FILEREQ_YEAR_LATER ? TEXT_LATEST_START_YEAR : TEXT_EARLIEST_START_YEAR), number);
    MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
  }
  return next;
}

// Returns 1 with name filled, or 0 with name and title untouched. name needs FILE_LIST_NAME_SIZE
// bytes; title may be null and is written only for a selected entry of the kinds ReturnsTitle
// admits.
int RunFileRequester(i32 kind, char* name, char* title) {
  // Held until HandleFileRequester has filled the controls at its first message, so the screen is
  // not updated with an unfilled requester.
  ++gScreenUpdateLock;
  gFileRequesterFilled = 0;
  if (gScreenMode == SCREEN_MAIN) SetMapTool(0, 0, -1, -1, -1, -1);
  gFileListKind = kind;
  i32 result;
  if (OnSetupScreen(kind)) {
    result = RunModal(nullptr, HandleFileRequester, 0, 0, 1, 0);
  } else {
    const i32 x = (gScreen.width - FILEREQ_WINDOW_WIDTH) / 2 - 16;
    const i32 y = (gScreen.height - FILEREQ_WINDOW_HEIGHT) / 2 - 20;
    gFileRequesterWindow = new Window(x, y, "filerq.win");
    result = RunModal(gFileRequesterWindow, HandleFileRequester, 1, 0, 1, 0);
  }
  // A dialog that ended before its first message never released its hold.
  if (!gFileRequesterFilled) --gScreenUpdateLock;
  int accepted = 0;
  if (gFileRequesterFilled && (result == FILEREQ_ACCEPT || result == FILEREQ_ACCEPT_ALT)) {
    // This has to come before the cleanup below: Selection asks the list control, and the names
    // are copied out of gFileList. A selected entry takes precedence over a typed name.
    const i32 index = Selection();
    if (index >= 0) {
      // The caller gets the file name, which may differ from the title shown in the list.
      snprintf(name, FILE_LIST_NAME_SIZE, "%s", gFileList[index].name);
      if (title && ReturnsTitle(kind))
        snprintf(title, sizeof gFileList[index].header.name, "%s", gFileList[index].header.name);
      accepted = 1;
    } else if (TypedNameAcceptable()) {
      snprintf(name, FILE_LIST_NAME_SIZE, "%s", gTypedFileName);
      accepted = 1;
    }
  }
  AssignString(&gTypedFileName, nullptr);
  FreeFileList();
  if (gFileRequesterWindow) {
    CloseWindow(gFileRequesterWindow);
    delete gFileRequesterWindow;
    gFileRequesterWindow = nullptr;
  }
  return accepted;
}

// Runs inside the modal loop, at the first message, when the controls can be reached. The
// callbacks are set before the selection is made, so that the first selection already goes through
// ShowFileRequesterSelection.
void FillFileRequester() {
  ++gFileRequesterFilling;
  gFileRequesterFilled = 1;
  gNameTyped = 0;
  const i32 kind = gFileListKind;
  i32 preselection = -1;
  BuildFileList();
  Send(MSG_SET_CALLBACK, FILEREQ_PREVIEW, reinterpret_cast<intptr_t>(&DrawFileRequesterPreview));
  Send(MSG_CLEAR_ITEMS, FILEREQ_LIST);
  for (i32 i = 0; i < gFileListCount; ++i) {
    // Items are added in array order, which makes the control's index the index into gFileList.
    Send(MSG_ADD_ITEM, FILEREQ_LIST, reinterpret_cast<intptr_t>(gFileList[i].header.name), i);
    // The loop does not stop at a match, so of several entries with the current scenario's title
    // the last one is preselected.
    if (strcasecmp(gFileList[i].header.name, gScenarioSettings.name) == 0) preselection = i;
  }
  // Kinds that type a name stay at -1 without a match and get the default name below; the others
  // fall back to the first entry.
  if (gFileListCount > 0 && preselection < 0 && !TypesName(kind)) preselection = 0;
  Send(MSG_SET_SELECT_CALLBACK, FILEREQ_LIST, reinterpret_cast<intptr_t>(&ShowFileRequesterSelection));
  Send(MSG_SET_EDITABLE, FILEREQ_NAME, TypesName(kind) ? 1 : 0);
  if (kind == FILEREQ_SAVE_GAME || kind == FILEREQ_CAMPAIGN_SAVE)
    SendText(MSG_SET_STATUS_TEXT, FILEREQ_NAME, GetText(TEXT_NAME_GAME_STATUS));
  else if (kind == FILEREQ_SAVE_SCENARIO)
    SendText(MSG_SET_STATUS_TEXT, FILEREQ_NAME, GetText(TEXT_NAME_SCENARIO_STATUS));
  ++gQuietCount;
  Send(MSG_SELECT, FILEREQ_LIST, preselection);
  --gQuietCount;
  // Both accept buttons are turned off first. For a kind that types a name, the default counts as
  // typed and UpdateFileRequesterButtons turns them on again; an empty load list leaves them off.
  if (preselection < 0) {
    Send(MSG_CLEAR_FLAGS, FILEREQ_ACCEPT, CTRLF_ENABLED);
    Send(MSG_CLEAR_FLAGS, FILEREQ_ACCEPT_ALT, CTRLF_ENABLED);
    if (TypesName(kind)) {
      SendText(MSG_SET_CAPTION, FILEREQ_NAME, GetText(TEXT_DEFAULT_SAVE_NAME));
      AssignString(&gTypedFileName, GetText(TEXT_DEFAULT_SAVE_NAME));
      gNameTyped = 1;
      UpdateFileRequesterButtons();
    }
  }
  --gFileRequesterFilling;
}

int HandleFileRequester(Window*, InputEvent* msg) {
  if (!gFileRequesterFilled) {
    FillFileRequester();
    --gScreenUpdateLock;
    UpdateScreen(1, 1);
  }
  if (gGameStepHook) gGameStepHook();
  const i32 kind = gFileListKind;
  if (msg->type == MSG_COMMAND && msg->id == FILEREQ_LIST) {
    // A double click or Enter in the list accepts, when there is something to accept.
    if (CanAccept()) EndWith(msg, FILEREQ_ACCEPT);
  } else if (msg->type == MSG_COMMAND && msg->id == FILEREQ_NAME && TypesName(kind)) {
    ++gScreenUpdateLock;
    AssignString(&gTypedFileName, reinterpret_cast<const char*>(Ask(MSG_GET_TEXT, FILEREQ_NAME, 0)));
    if (!gTypedFileName) AssignString(&gTypedFileName, "");
    // Set before the list is deselected: ShowFileRequesterSelection, called without an entry,
    // writes the typed name back into the field only when this is 1, and would blank it otherwise.
    gNameTyped = 1;
    // A selection left standing would win over the typed name when the player accepts.
    Send(MSG_SELECT, FILEREQ_LIST, -1);
    UpdateFileRequesterButtons();
    --gScreenUpdateLock;
    UpdateScreen(1, 0);
  } else if (msg->type == MSG_CLICK) {
    switch (msg->id) {
      case FILEREQ_ACCEPT:
      case FILEREQ_ACCEPT_ALT:
        if (CanAccept())
          EndWith(msg, msg->id);
        else if (gNameTyped)
          ShowBadNameMessage(gTypedFileName ? gTypedFileName : "");  // says why, and the requester stays
        break;
      case FILEREQ_CANCEL:
      case FILEREQ_CANCEL_ALT:
        EndWith(msg, msg->id);
        break;
      case FILEREQ_YEAR_LATER:
      case FILEREQ_YEAR_EARLIER:
        StepStartYear(msg->id);
        break;
      default:
        break;
    }
  }
  // A message that ends the dialog stops here; on the setup screen all others go on to that
  // screen's own handler.
  if (msg->type == MSG_END_MODAL) return 0;
  return OnSetupScreen(kind) ? HandleSetupScreen(msg) : 0;
}

void ShowFileRequesterSelection(i32 index, i32) {
  const i32 kind = gFileListKind;
  const FileListEntry* entry = gFileList && index >= 0 && index < gFileListCount ? &gFileList[index] : nullptr;
  if (!entry) {
    SendText(MSG_SET_CAPTION, FILEREQ_NAME, gNameTyped && gTypedFileName ? gTypedFileName : "");
  } else {
    // Choosing an entry discards the typed name, so a later deselection shows an empty field
    // rather than old text.
    gNameTyped = 0;
    AssignString(&gTypedFileName, nullptr);
    SendText(MSG_SET_CAPTION, FILEREQ_NAME, entry->header.name);
  }
  if (entry && ShowsDetails(kind)) {
    if (CountHumanPlayers() <= 1) SendText(MSG_SET_CAPTION, FILEREQ_TITLE, entry->header.name);
    SendText(MSG_SET_CAPTION, FILEREQ_DESCRIPTION, entry->header.description);
    // A selection by the player takes the entry's start year, while the one made during filling
    // keeps a year already chosen. With 1835 in force, filling leaves 1835 even if the entry says
    // 1850.
    if (gFileRequesterFilling == 0 || gRequesterStartYear < FILEREQ_FIRST_YEAR)
      gRequesterStartYear = entry->header.startYear;
    ShowYear(gRequesterStartYear);
  }
  // The preview follows the selection in every kind.
  Send(MSG_REDRAW, FILEREQ_PREVIEW);
  // Stays empty without an entry, so the caption of the previous selection is cleared below.
  char size[kTextSize] = "";
  if (entry) {
    char width[32], height[32];
    FormatNumber(width, sizeof width, entry->header.mapWidth, NUMBER_WHOLE, 10, 1);
    FormatNumber(height, sizeof height, entry->header.mapHeight, NUMBER_WHOLE, 10, 1);
    FormatText(size, sizeof size, GetText(TEXT_MAP_SIZE), width, height);
    // Widened before multiplying because the sizes come from the file: 65536 by 65536 cells would
    // not fit in 32 bits.
    if (static_cast<i64>(entry->header.mapWidth) * entry->header.mapHeight > FILEREQ_LARGE_MAP_CELLS) {
      char megabytes[32], note[kTextSize];
      FormatNumber(megabytes, sizeof megabytes, FILEREQ_LARGE_MAP_MEGABYTES, NUMBER_PLAIN, 10, 1);
      FormatText(note, sizeof note, GetText(TEXT_LARGE_MAP), megabytes);
      // The limit leaves room for the terminator: after 20 characters at most 512 - 20 - 1 = 491
      // more are added.
      strncat(size, note, sizeof size - strlen(size) - 1);
    }
  }
  SendText(MSG_SET_CAPTION, FILEREQ_SIZE, size);
  UpdateFileRequesterButtons();
}

void UpdateFileRequesterButtons() {
  // A typed name that cannot be used keeps them enabled: accepting it says why.
  const i32 type = Selection() >= 0 || gNameTyped ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS;
  Send(type, FILEREQ_ACCEPT, CTRLF_ENABLED);
  Send(type, FILEREQ_ACCEPT_ALT, CTRLF_ENABLED);
}

i32 GetEmptyFileListText(i32 kind) {
  switch (kind) {
    case FILEREQ_SAVE_GAME:
    case FILEREQ_CAMPAIGN_SAVE:
      return TEXT_NO_GAMES_SAVE_ONE;
    case FILEREQ_SAVE_SCENARIO:
      return TEXT_NO_SCENARIOS_SAVE_ONE;
    case FILEREQ_LOAD_SCENARIO:
    case FILEREQ_SETUP_EDITOR_SCENARIO:
    case FILEREQ_SETUP_SCENARIO:
      return TEXT_NO_SCENARIOS;
    case FILEREQ_SETUP_CAMPAIGN_GAME:
    case FILEREQ_CAMPAIGN_LOAD:
      return TEXT_NO_CAMPAIGN_GAMES;
    // Covers the load, setup and details kinds for saved games (1, 4 and 8).
    default:
      return TEXT_NO_SAVED_GAMES;
  }
}

void DrawFileRequesterPreview(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  // Nothing may reach the screen during a pass that only measures.
  if (gMeasureOnly) return;
  // A built list with no entries: in the preview's place, why it is empty,
  // in the list's own font and colour over the box's surface.
  if (gFileList && gFileListCount == 0) {
    const Control* list = gFileRequesterWindow ? gFileRequesterWindow->FindControl(FILEREQ_LIST) : FindControl(FILEREQ_LIST);
    if (list && list->font)
      DrawText(list->font, &gScreen, GetText(GetEmptyFileListText(gFileListKind)), x + kNoteMargin, y + kNoteMargin,
               width - 2 * kNoteMargin, height - 2 * kNoteMargin, list->rec.textColour, TEXT_CENTRE, TEXT_VALIGN_CENTRE,
               0, 0, 0, 0, 0, 0);
    // Returns even when the list control or its font was not found; the box is then left as it is.
    return;
  }
  const i32 index = Selection();
  DrawHeaderPreview(index >= 0 ? &gFileList[index].header : nullptr, x, y, width, height);
}

// width and height matter only for clearing; the picture is drawn at its fixed 117 by 117 pixels
// whatever the box measures.
void DrawHeaderPreview(const ScenarioSettings* header, i32 x, i32 y, i32 width, i32 height) {
  if (!header || header->previewKind == 1) {
    // The corners passed are inclusive, hence the - 1: a box 117 wide at x = 10 ends at 126.
    ClearRect(&gScreen, x, y, x + width - 1, y + height - 1);
    return;
  }
  if (!gScreen.pixels) return;
  const bool eightBit = gScreen.flags & SURF_8BIT;
  // The stored picture has 15-bit 555 colours, which can be copied unchanged only to a 16-bit
  // screen of that same format.
  const bool convert = eightBit || gPixelFormat != PIXFMT_555;
  for (i32 row = 0; row < HEADER_PICTURE_SIDE; ++row) {
    const i32 sy = y + row;
    // Clipping is done per row and per column, so a box partly off the screen still shows its
    // visible part and no write falls outside the pixels.
    if (sy < 0 || sy >= gScreen.height) continue;
    for (i32 column = 0; column < HEADER_PICTURE_SIDE; ++column) {
      const i32 sx = x + column;
      if (sx < 0 || sx >= gScreen.width) continue;
      // Two bytes per pixel, low byte first, row after row: row 1, column 2 is pixel 119 and
      // starts at byte 238.
      const u16 colour = LoadLe16(header->preview + 2 * (row * HEADER_PICTURE_SIDE + column));
      const u16 pixel = convert ? Rgb555ToPixel(colour) : colour;
      // An index in pixels, not bytes, with rows exactly gScreen.width apart. On an 800-wide
      // screen, (5, 2) gives 1605, which the casts below turn into byte 1605 or, at 16 bits, byte
      // 3210.
      const size_t at = static_cast<size_t>(sy) * gScreen.width + sx;
      if (eightBit)
        static_cast<u8*>(gScreen.pixels)[at] = static_cast<u8>(pixel);
      else
        static_cast<u16*>(gScreen.pixels)[at] = pixel;
    }
  }
}
