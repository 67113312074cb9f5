/*
 * Shows a modal box with text, buttons, an optional edit field and an optional area drawn by the
 * caller, and returns how it ended. PlanMessageBox works out size, position and page split from
 * the measured text without building a window; MessageBox then loads the layout, stretches it with
 * strip pictures, runs the modal loop and reads the edited text back. The two filters decide which
 * messages end the loop. They work on shared page, window and callback variables, which MessageBox
 * saves on entry and restores on exit so that boxes can nest.
 */
#include "gui/message_box.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "sim/player.h"

namespace {

// The two rows of layout metrics: the standard box and the help box.
struct BoxMetrics {
  i32 width;        // W
  i32 topInset;     // N
  i32 baseA, baseB; // base height = A + B
  // Together the height of a box without strips; PlanMessageBox takes HELP_SHRINK off baseB for a
  // short help box.
  i32 stripTop;     // G
  i32 stripHeight;  // K
  i32 lower;        // I
  i32 textWidth;    // M
  i32 textLeft;     // X
  i32 textTop;      // H
  // Not the height of the text: this is the space kept free below it. The standard box has 137 +
  // 268 - 120 - 226 = 59 pixels for text before it needs a strip.
  i32 textHeight;   // J
  // Used by the help style in place of textHeight, both in bottomExtra and in the area given to
  // the draw callback.
  i32 lowerText;    // L
  const char* layout;
  const char* bank;
};
constexpr BoxMetrics kStandardBox = {489, 0, 137, 244, 137, 46, 268, 379, 79, 120, 226, 164, "eagled.win", "eagled.imb"};
constexpr BoxMetrics kHelpBox = {355, 35, 161, 132, 195, 58, 156, 246, 85, 101, 127, 65, "helpd.win", "helpd.imb"};

enum : i32 {
  HELP_SHRINK = 73,
  EDIT_ROOM = 39,
  PAGE_TEXT_SHIFT = 8,
  STRIP_FRAME = 1,
  EDIT_FRAME = 9,
  EDIT_FRAME_X = 100,
  EDIT_FRAME_GAP = 12,
  EDIT_FRAME_WIDTH = 337,
  EDIT_FRAME_HEIGHT = 31,
  EDIT_FIELD_DX = 4,
  EDIT_FIELD_DY = 3,
  EDIT_FIELD_WIDTH = 329,
  EDIT_FIELD_HEIGHT = 25,
  EDIT_FIELD_FONT = 2,
  NEAR_MARGIN = 100,
  NEAR_GAP = 5,
  NEAR_TRIES = 16,
  NEAR_MIN_Y = 10,
  PLACE_X_SHIFT = 24,
  HIGH_Y = 50,
  HIGH_Y_LIFT = 40,
  TEXT_TOP_ALIGN = 1,  // DrawText: any value but 0 and 4 is top
  PAGE1_SIZE = 2016,
  PAGE2_SIZE = 2008,
  // CopyBounded can write this many bytes, so a destination needs at least this much room.
  SAVE_SIZE = MB_TEXT_MAX + 1,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  IMAGE_LAYERS = 3,
};

// Shared state of the innermost open box.
char gPage1[PAGE1_SIZE];
char gPage2[PAGE2_SIZE];
// The filters use this instead of their own window argument.
Window* gBoxWindow = nullptr;
MessageBoxCallback gBoxCallback = nullptr;

const BoxMetrics& MetricsOf(i32 style) { return style == MB_STYLE_HELP ? kHelpBox : kStandardBox; }

// Copies at most MB_TEXT_MAX characters and the NUL.
void CopyBounded(char* dest, const char* text) {
  if (!text) text = "";
  size_t n = strnlen(text, MB_TEXT_MAX);
  memcpy(dest, text, n);
  dest[n] = 0;
}

// An exact multiple still gets one strip more: with strips of 46, a height of 41 gives 1 and 46
// gives 2. Zero or less gives none.
i32 StripsFor(i32 height, i32 stripHeight) { return height > 0 ? height / stripHeight + 1 : 0; }

}  // namespace

// Returns the index of the newline nearest the middle, or -1 if there is none after index 0. For
// "ab\ncd\nef" the middle is 4 and the newlines are at 2 and 5, so the result is 5. On a tie the
// earlier one stays.
i32 FindPageBreak(const char* text) {
  i32 length = static_cast<i32>(strlen(text));
  i32 half = length / 2;
  i32 best = -1;
  for (i32 i = 1; i < length; ++i) {
    if (text[i] != '\n') continue;
    if (best < 0 || std::abs(i - half) < std::abs(best - half)) best = i;
  }
  return best;
}

namespace {

void SetShown(Window* window, i32 id, bool shown) {
  window->Send(shown ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_SHOWN, 0);
}

void SetCaption(Window* window, i32 id, const char* text) {
  window->Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text), 0);
}

void AddHotKey(Window* window, i32 id, i32 key) { window->Send(MSG_ADD_HOTKEY, id, key, 0); }

// The buttons of a style: captions (language texts) and hot keys. A style
// with one button names only the single caption.
struct StyleButtons {
  // A singleCaption other than 0 selects the one-button branch of ApplyStyle; with 0 the first and
  // second fields are used.
  i32 style;
  i32 singleCaption;
  i32 firstCaption, firstKey;
  i32 secondCaption, secondKey;
};
constexpr StyleButtons kStyleButtons[] = {
    {1, 451, 0, 0, 0, 0},
    {2, 0, 451, 'o', 454, 'c'},
    {3, 0, 452, 'y', 453, 'n'},
    {6, 454, 0, 0, 0, 0},
    {7, 0, 3414, 'o', 454, 'c'},
};

// Shows, captions and gives hot keys to the buttons of the style.
void ApplyStyle(Window* window, i32 style) {
  // These styles show no buttons and get no hot keys; a help box is ended by the right button in
  // MessageBoxFilter.
  if (style == MB_STYLE_HELP || style == MB_STYLE_EDIT) {
    for (i32 id : {102, 103, 104, 117, 118, 119}) SetShown(window, id, false);
    return;
  }
  for (const StyleButtons& buttons : kStyleButtons) {
    if (buttons.style != style) continue;
    if (buttons.singleCaption) {
      for (i32 id : {102, 103, 117, 118}) SetShown(window, id, false);
      SetCaption(window, MB_BUTTON_SINGLE, GetText(buttons.singleCaption));
      // Enter and Esc both go to the single button, so either key answers the box.
      AddHotKey(window, MB_BUTTON_SINGLE, KEY_ENTER);
      AddHotKey(window, MB_BUTTON_SINGLE, KEY_ESC);
    } else {
      for (i32 id : {104, 119}) SetShown(window, id, false);
      SetCaption(window, MB_BUTTON_FIRST, GetText(buttons.firstCaption));
      SetCaption(window, MB_BUTTON_SECOND, GetText(buttons.secondCaption));
      // Enter stands for the first button and Esc for the second, in addition to the letters from
      // the table.
      AddHotKey(window, MB_BUTTON_FIRST, KEY_ENTER);
      AddHotKey(window, MB_BUTTON_FIRST, buttons.firstKey);
      AddHotKey(window, MB_BUTTON_SECOND, KEY_ESC);
      AddHotKey(window, MB_BUTTON_SECOND, buttons.secondKey);
    }
  }
  // Style 0 and those above 7 keep the layout's buttons as they are.
}

}  // namespace

MessageFont::MessageFont() {
  // The shared font is borrowed; own is set only when a font had to be acquired here, so the
  // destructor releases nothing it did not take.
  font = gUseFonts[1];
  if (!font) font = own = AcquireFont(EDIT_FIELD_FONT);
}

MessageFont::~MessageFont() {
  if (own) ReleaseResource(own);
}

// Tries the four corners around the point: below right, above right, above left, below left. For a
// 200 by 100 box at (300, 300) on an 800 by 600 screen, the first try gives (305, 305) and fits.
// If none of the tries fits, the last position is stored.
void PlaceDialogNear(i32* x, i32* y, i32 width, i32 height) {
  const i32 screenWidth = gScreen.width, screenHeight = gScreen.height;
  i32 px = *x, py = *y;
  i32 left = 0, top = 0;
  for (i32 i = 0; i < NEAR_TRIES; ++i) {
    switch (i % 4) {
      case 0: left = px + NEAR_GAP; top = py + NEAR_GAP; break;
      case 1: left = px + NEAR_GAP; top = py - height - NEAR_GAP; break;
      case 2: left = px - width - NEAR_GAP; top = py - height - NEAR_GAP; break;
      default: left = px - width - NEAR_GAP; top = py + NEAR_GAP; break;
    }
    // The first round asks for 100 pixels to each screen edge, later rounds only for a place on
    // the screen.
    const i32 margin = i < 4 ? NEAR_MARGIN : 0;
    if (left >= margin && top >= margin && left + width + margin < screenWidth &&
        top + height + margin < screenHeight) {
      break;
    }
    // After the second and third rounds the point moves up by half the box height, but not above
    // 10, so the next round tests new places.
    if (i == 7 || i == 11) py = std::max(py - height / 2, static_cast<i32>(NEAR_MIN_Y));
  }
  *x = left;
  *y = top;
}

MessageBoxPlan PlanMessageBox(Font* font, const char* text, i32 style, i32 x, i32 y, i32 editMaxLength,
                              i32 extraHeight, i32 placeNearPoint) {
  const BoxMetrics& m = MetricsOf(style);
  MessageBoxPlan plan;
  char page1[SAVE_SIZE];
  CopyBounded(page1, text);
  i32 baseB = m.baseB, lower = m.lower;
  // -1 means no extra area and counts as 0 here; MessageBox also tests for it when it aligns the
  // text.
  i32 height = extraHeight == -1 ? 0 : extraHeight;
  if (page1[0]) {
    plan.textHeight = MeasureTextHeight(font, page1, m.textWidth, nullptr);
    height += plan.textHeight;
  }
  plan.bottomExtra = (style == MB_STYLE_HELP ? m.lowerText - m.textHeight : 0) + (editMaxLength ? EDIT_ROOM : 0);
  // From here on, height is what the text needs beyond the room in the layout. A standard box with
  // 100 pixels of text and no edit field gets 100 - 59 = 41, hence one strip.
  height = height - (m.stripTop + lower - m.textTop - m.textHeight) + plan.bottomExtra;
  // A short help box gives up 73 pixels: text of 100 yields 100 - 123 - 62 = -85, which becomes
  // -12, and the box is 220 high instead of 293.
  if (style == MB_STYLE_HELP && height < -HELP_SHRINK) {
    height += HELP_SHRINK;
    baseB -= HELP_SHRINK;
    lower -= HELP_SHRINK;
    plan.shrunk = 1;
  }
  plan.strips = StripsFor(height, m.stripHeight);
  if (plan.strips > MB_MAX_STRIPS) {
    plan.strips = MB_MAX_STRIPS;
    // A box that asks for an extra area of 10 or more is never split; it just stops at
    // MB_MAX_STRIPS.
    i32 at = extraHeight <= 9 ? FindPageBreak(page1) : -1;
    if (at > 0) {
      plan.twoPages = 1;
      plan.splitAt = at;
      i32 next = at;
      while (page1[next] >= 1 && page1[next] <= 32) ++next;
      plan.page2Start = next;
      // The second page is measured first, because the NUL written below replaces its first
      // character.
      i32 h2 = MeasureTextHeight(font, page1 + next, m.textWidth, nullptr);
      page1[next] = 0;
      i32 h1 = MeasureTextHeight(font, page1, m.textWidth, nullptr);
      i32 pageHeight = std::max(h1, h2);
      // Both pages share one box, so it is sized for the taller one. With 400 pixels of text and
      // pages of 210 and 190, the height drops by 190.
      if (plan.textHeight - pageHeight > 0) {
        height -= plan.textHeight - pageHeight;
        plan.textHeight = pageHeight;
        plan.strips = std::min(StripsFor(height, m.stripHeight), static_cast<i32>(MB_MAX_STRIPS));
      }
    }
  }
  plan.stripsHeight = m.stripHeight * plan.strips;
  plan.boxWidth = m.width;
  plan.boxHeight = m.baseA + baseB + plan.stripsHeight;
  if (placeNearPoint) {
    PlaceDialogNear(&x, &y, m.width, plan.boxHeight);
    x -= PLACE_X_SHIFT;
    y -= m.topInset;
  }
  // Centres on the axis whose coordinate is -1: a standard box on an 800 wide screen gets (800 -
  // 489) / 2 - 24 = 131.
  if (x == -1) x = (gScreen.width - m.width) / 2 - PLACE_X_SHIFT;
  if (y == -1) y = (gScreen.height - plan.boxHeight) / 2 - m.topInset;
  // Applies to given positions as well as computed ones: y = 60 becomes 20, while 50 stays.
  if (y > HIGH_Y) y -= HIGH_Y_LIFT;
  plan.x = x;
  plan.y = y;
  return plan;
}

void (*gMessageBoxObserver)(Window* box, const char* text, i32 style) = nullptr;

int MessageBox(const char* text, i32 style, i32 x, i32 y, char* editBuffer, i32 editMaxLength, i32 extraHeight,
               MessageBoxDrawCallback drawCallback, MessageBoxCallback messageCallback, i32 placeNearPoint,
               i32 timeoutMs) {
  // A box opened from a callback of another one keeps the outer box's state.
  Window* savedWindow = gBoxWindow;
  MessageBoxCallback savedCallback = gBoxCallback;
  char savedPage1[SAVE_SIZE], savedPage2[SAVE_SIZE];
  CopyBounded(savedPage1, gPage1);
  CopyBounded(savedPage2, gPage2);
  CopyBounded(gPage1, text);
  gPage2[0] = 0;
  // Holds screen updates back until the window is complete; the matching decrement comes before
  // the modal loop.
  ++gScreenUpdateLock;
  gBoxCallback = messageCallback;
  if (editMaxLength < 0) editMaxLength = 0;
  // Without a buffer there is nowhere to return text, so no edit field is made.
  if (!editBuffer) editMaxLength = 0;
  editMaxLength = std::min(editMaxLength, static_cast<i32>(EDIT_MAX_LENGTH));

  i32 savedShape = 0;
  if (gMousePointer) {
    savedShape = gMousePointer->shape;
    // Shapes 1 to 8 are not brought back afterwards; the pointer returns to shape 0 instead.
    if (savedShape >= 1 && savedShape <= 8) savedShape = 0;
    gMousePointer->SetShape(0);
  }

  const BoxMetrics& m = MetricsOf(style);
  MessageFont font;
  MessageBoxPlan plan = PlanMessageBox(font.font, gPage1, style, x, y, editMaxLength, extraHeight, placeNearPoint);
  if (plan.twoPages) {
    // Page 2 must be copied out before page 1 is cut, as the cut falls on its first character.
    CopyBounded(gPage2, gPage1 + plan.page2Start);
    gPage1[plan.page2Start] = 0;
  }

  Window* window = new Window(plan.x, plan.y, m.layout);
  gBoxWindow = window;
  SetShown(window, plan.shrunk ? 110 : 109, false);
  window->MoveResize(-1, -1, -1, window->rec.height + plan.stripsHeight, 0);
  // Moves the lower controls down by the height the strips take, which opens the gap they fill.
  window->Send(MSG_MOVE_GROUP, MB_LOWER_GROUP, 0, plan.stripsHeight);
  Control* textControl = window->FindControl(MB_TEXT_CONTROL);
  if (textControl) textControl->rec.height = static_cast<i16>(textControl->rec.height + plan.stripsHeight);
  window->rec.frameHeight += plan.stripsHeight;

  for (i32 k = 0; k < plan.strips; ++k) {
    PictureLayout strip{};
    // Strips are stacked from stripTop downwards: 137, 183, 229 and so on in a standard box.
    strip.head = ControlAt(0, 0, m.stripTop + k * m.stripHeight, 0, 0);
    strip.head.order = -1;
    strip.frame = STRIP_FRAME;
    strip.imageFlags = IMAGE_LAYERS;
    ControlTexts texts;
    texts.bankName = m.bank;
    window->AddControl(new Picture(strip, texts));
  }
  if (textControl) {
    // An edit field costs the text 39 pixels. In a help box bottomExtra is -62, so the text
    // control gains 62, less 73 when shrunk.
    textControl->rec.height = static_cast<i16>(textControl->rec.height - plan.bottomExtra -
                                               (plan.shrunk ? HELP_SHRINK : 0));
  }
  SetCaption(window, MB_TEXT_CONTROL, gPage1);
  // The draw callback's area starts at textTop plus the measured text height, which fits only text
  // that begins at the top.
  if (textControl && extraHeight != -1) textControl->rec.textStyle2 = TEXT_TOP_ALIGN;
  SetShown(window, MB_PAGE_BACK, false);
  SetShown(window, MB_PAGE_ON, plan.twoPages);
  ApplyStyle(window, style);
  if (plan.twoPages) {
    if (textControl) textControl->rec.textStyle2 = TEXT_TOP_ALIGN;
    window->Send(MSG_MOVE_BY, MB_TEXT_CONTROL, 0, PAGE_TEXT_SHIFT);
  }

  if (editMaxLength) {
    // Places the frame under the last strip: two standard strips give 92 + 137 + 12 = 241.
    const i32 frameY = plan.stripsHeight + m.stripTop + EDIT_FRAME_GAP;
    PictureLayout frame{};
    frame.head = ControlAt(0, EDIT_FRAME_X, frameY, EDIT_FRAME_WIDTH, EDIT_FRAME_HEIGHT);
    frame.frame = EDIT_FRAME;
    frame.imageFlags = IMAGE_LAYERS;
    ControlTexts frameTexts;
    frameTexts.bankName = kStandardBox.bank;
    window->AddControl(new Picture(frame, frameTexts));
    EditFieldLayout field{};
    field.head = ControlAt(MB_EDIT_FIELD, EDIT_FRAME_X + EDIT_FIELD_DX, frameY + EDIT_FIELD_DY, EDIT_FIELD_WIDTH,
                           EDIT_FIELD_HEIGHT);
    field.head.fontNumber = EDIT_FIELD_FONT;
    field.editable = 1;
    field.keepText = 1;
    field.maxLength = editMaxLength;
    // Reads at most editMaxLength characters, so the buffer needs no NUL within that length.
    std::string initial(editBuffer, strnlen(editBuffer, static_cast<size_t>(editMaxLength)));
    window->AddControl(new EditField(field, ControlTexts{}, initial.c_str()));
  }

  if (drawCallback) {
    i32 lower = m.lower - (plan.shrunk ? HELP_SHRINK : 0);
    // Passes the area left below the text. With 100 pixels of text and extraHeight 60, a standard
    // box has three strips and the callback gets a height of 138 + 137 + 268 - 100 - 120 - 226 =
    // 97.
    drawCallback(window, m.textLeft, m.textTop + plan.textHeight, m.textWidth,
                 plan.stripsHeight + m.stripTop + lower - plan.textHeight - m.textTop -
                     (style == MB_STYLE_HELP ? m.lowerText : m.textHeight));
  }
  --gScreenUpdateLock;

  if (gMessageBoxObserver) gMessageBoxObserver(window, text ? text : "", style);
  // The caller's timeout counts only with the preference set or more than one human player;
  // otherwise 0 is passed.
  const bool timed = (gPreferences && gPreferences->timedBoxes) || CountHumanPlayers() > 1;
  i32 result = RunModal(window, style == MB_STYLE_HELP ? MessageBoxFilter : MessageBoxPagedFilter, 1,
                        style == MB_STYLE_EDIT ? MB_EDIT_FIELD : 0, 0, timed ? timeoutMs : 0);

  // The field must be read before the window is closed. The second button leaves the caller's
  // buffer as it was.
  if (editMaxLength && result != MB_BUTTON_SECOND) {
    InputEvent ask{};
    ask.type = MSG_GET_TEXT;
    ask.id = MB_EDIT_FIELD;
    DispatchGuiMessage(&ask);
    // The answer is used only if the message kept its type; otherwise the buffer becomes an empty
    // string.
    const char* edited = ask.type == MSG_GET_TEXT ? reinterpret_cast<const char*>(ask.a) : nullptr;
    // The buffer holds editMaxLength + 1 bytes.
    size_t n = edited ? strnlen(edited, static_cast<size_t>(editMaxLength)) : 0;
    if (n) memcpy(editBuffer, edited, n);
    editBuffer[n] = 0;
  }

  if (gMousePointer) gMousePointer->SetShape(savedShape);
  CloseWindow(window);
  delete window;
  // Restored once this window is gone, so the outer box's filter finds its own window, callback
  // and pages again.
  gBoxWindow = savedWindow;
  gBoxCallback = savedCallback;
  CopyBounded(gPage1, savedPage1);
  CopyBounded(gPage2, savedPage2);
  return result;
}

// Every result except the second button counts as yes.
bool AskYesNo(const char* text, i32 style, char* editBuffer, i32 editMaxLength, i32 timeoutMs) {
  return MessageBox(text, style, -1, -1, editBuffer, editMaxLength, -1, nullptr, nullptr, 0, timeoutMs) !=
         MB_BUTTON_SECOND;
}

// The first argument is ignored. The text is empty, so extraHeight alone determines the strips,
// and a maximum length of 0 means no edit field.
int ShowCustomDialog(i32, i32 extraHeight, MessageBoxDrawCallback drawCallback, MessageBoxCallback messageCallback) {
  char empty[1] = "";
  return MessageBox("", 1, -1, -1, empty, 0, extraHeight, drawCallback, messageCallback, 0, 0);
}

int MessageBoxPagedFilter(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  // The callback sees each message first: 0 keeps it from the box, and a message it turned into
  // MSG_END_MODAL is passed on with its result. Without a callback the box handles the message
  // itself.
  i32 r = gBoxCallback ? gBoxCallback(gBoxWindow, msg) : 1;
  if (r == 0) return 0;
  if (msg->type == MSG_END_MODAL) return r;
  if (msg->type != MSG_CLICK) return 0;
  switch (msg->id) {
    case MB_BUTTON_FIRST:
    case MB_BUTTON_SECOND:
    case MB_BUTTON_SINGLE:
      // Rewriting the type and returning 1 ends the loop; the button's id stays in the message.
      msg->type = MSG_END_MODAL;
      return 1;
    case MB_PAGE_ON:
    case MB_PAGE_BACK: {
      const bool on = msg->id == MB_PAGE_ON;
      if (!gBoxWindow) return 0;
      // The lock makes the text and the two page buttons change in one update, which UpdateScreen
      // does after the lock is released.
      ++gScreenUpdateLock;
      SetCaption(gBoxWindow, MB_TEXT_CONTROL, on ? gPage2 : gPage1);
      SetShown(gBoxWindow, MB_PAGE_ON, !on);
      SetShown(gBoxWindow, MB_PAGE_BACK, on);
      --gScreenUpdateLock;
      UpdateScreen(1, 0);
      return 0;
    }
    default:
      return 0;
  }
}

int MessageBoxFilter(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  // Releasing the right button ends a help box before the callback is asked; other messages go to
  // the callback, or yield 0 if there is none.
  if (msg->type == MSG_RBUTTONUP) {
    msg->type = MSG_END_MODAL;
    return 1;
  }
  return gBoxCallback ? gBoxCallback(gBoxWindow, msg) : 0;
}
