/*
 * Lets the user edit a text inside a control through a nested message loop. A click or Activate
 * enters EditLoop, which changes a fixed buffer and, for each redraw, replaces the control's text
 * with a copy that has the caret character in it, so Draw paints both in one pass. When the loop
 * ends, SetText stores the buffer without the caret and Activate turns the message that started
 * the edit into a MSG_COMMAND. OnAttach works out from the font how many lines fit, and typed
 * characters that need more are taken back.
 */
#include "gui/edit_field.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/font.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/platform.h"
#include "engine/surface.h"
#include "engine/tarn/tarn_x11.h"
#include "engine/text_layout.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"

namespace {

enum : i32 {
  KEY_BACKSPACE = 8,
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_DELETE = 127,
  KEY_UP = 273,
  KEY_DOWN = 274,
  KEY_RIGHT = 275,
  KEY_LEFT = 276,
  KEY_HOME = 278,
  KEY_END = 279,
  LINE_BREAK = 10,
  BOX_MARGIN_LEFT = 8,
  BOX_MARGIN_RIGHT = 7,
  BOX_MARGIN_TOP = 3,
  BOX_MARGIN_BOTTOM = 2,
};

// The next caret blink, shared by every field.
u32 gNextCaretBlink = 0;

// The signed difference keeps this right when the tick counter wraps: now 5 and when 0xFFFFFFFB
// differ by 10, so the time is reached. The two must lie less than 2^31 ms apart.
bool TimeReached(u32 now, u32 when) { return static_cast<i32>(now - when) >= 0; }

// AlignTextBox takes vertical codes of its own (1 top, 0 centre, other
// bottom); the field's byte is DrawText's (0 centre, 4 bottom, other top).
int BoxVerticalAlign(u8 drawTextAlign) {
  if (drawTextAlign == TEXT_VALIGN_CENTRE) return 0;
  if (drawTextAlign == TEXT_VALIGN_BOTTOM) return 2;
  return TEXT_BOX_TOP;
}

// The edit loop's working state: the edited text in its fixed buffer.
struct EditBuffer {
  char chars[EDIT_BUFFER_SIZE] = {};
  i32 length = 0;

  void Assign(const char* s) {
    length = static_cast<i32>(strnlen(s, EDIT_MAX_LENGTH));
    memcpy(chars, s, static_cast<size_t>(length));
    chars[length] = 0;
  }
  // The caller must keep at within 0..length and length + n within EDIT_MAX_LENGTH. The move takes
  // the NUL along: a byte put at 1 in "abc" shifts 3 bytes, "bc" and the NUL.
  void Insert(i32 at, const char* s, i32 n) {
    memmove(chars + at + n, chars + at, static_cast<size_t>(length - at + 1));
    memcpy(chars + at, s, static_cast<size_t>(n));
    length += n;
  }
  void Remove(i32 at) {
    if (at < 0 || at >= length) return;
    memmove(chars + at, chars + at + 1, static_cast<size_t>(length - at));
    --length;
  }
};

}  // namespace

EditField::EditField() {
  rec.type = CTRL_EDITFIELD;
  SetText("");
}

EditField::EditField(const EditFieldLayout& record, const ControlTexts& texts, const char* initialText)
    : Control(record.head, texts) {
  ApplyClassFields(record);
  SetText(initialText);
}

EditField* EditField::LoadFromLayout(const LayoutEntry& entry) {
  const EditFieldLayout record = LayoutRecordOf<EditFieldLayout>(entry);
  EditField* field = new EditField();
  field->ApplyLayoutHead(record.head);
  // Comes after the head so that rec.type ends as CTRL_EDITFIELD whatever the head held.
  field->ApplyClassFields(record);
  field->SetText(entry.classText.present ? entry.classText.text.c_str() : "");
  return field;
}

void EditField::ApplyClassFields(const EditFieldLayout& record) {
  rec.type = CTRL_EDITFIELD;
  editable = record.editable;
  keepText = record.keepText;
  // 5000 becomes 1999 and -1 becomes 0, with which no character can be entered.
  maxLength = std::clamp(static_cast<i32>(record.maxLength), 0, static_cast<i32>(EDIT_MAX_LENGTH));
  fileNameFilter = record.fileNameFilter;
}

EditField::~EditField() { free(text); }

void EditField::SetText(const char* newText) {
  if (!newText) newText = "";
  size_t n = strlen(newText);
  char* copy = static_cast<char*>(malloc(n + 3));
  if (!copy) abort();
  // The copy is made before the old text is freed, so newText may point into text itself.
  memcpy(copy, newText, n + 1);
  free(text);
  text = copy;
}

bool EditField::IsCharAllowed(i32 c) const {
  switch (c) {
    case '{': case '}': case '[': case ']': case '|':
      return false;
    case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>':
      return !fileNameFilter;
    default:
      return true;
  }
}

int EditField::Activate(InputEvent* msg) {
  if (editable) EditLoop();
  msg->type = MSG_COMMAND;
  msg->id = rec.id;
  msg->source = this;
  return 1;
}

// Messages taken from the queue here, other than key presses, outside presses and MSG_SYSTEM, are
// dropped, since the outer loop does not see them.
void EditField::EditLoop() {
  // A copy, because show frees the string that text points to.
  std::string original = text;
  const bool timed = rec.style & CTRL_STYLE_MODAL_TIMEOUT;
  bool timing = timed;
  const u32 start = PlatformTicks();
  EditBuffer edited;
  edited.Assign(keepText ? original.c_str() : "");
  caret = edited.length;

  // The shown text: the edited text with the caret character at the caret.
  auto show = [&]() {
    char* shown = static_cast<char*>(malloc(static_cast<size_t>(edited.length) + 3));
    if (!shown) abort();
    // "abc" with the caret at 1 is shown as "a|bc"; the second copy takes 3 bytes, the NUL
    // included.
    memcpy(shown, edited.chars, static_cast<size_t>(caret));
    shown[caret] = static_cast<char>(caretPhase ? EDIT_CARET_ALT : EDIT_CARET);
    memcpy(shown + caret + 1, edited.chars + caret, static_cast<size_t>(edited.length - caret + 1));
    free(text);
    text = shown;
    Invalidate();
    UpdateScreen(1, 0);
  };
  auto insert = [&](char c) {
    if (edited.length >= maxLength) return;
    edited.Insert(caret, &c, 1);
    ++caret;
    // How the text wraps is known after the change, so the character goes in first and is taken
    // back if the lines no longer fit.
    if (CountTextLines(font, edited.chars, rec.width, nullptr) > visibleLines) {
      --caret;
      edited.Remove(caret);
    }
  };

  show();
  // Matched by Show(0) at the end; the loop is left by break or done, so each way out reaches it.
  if (gMousePointer) gMousePointer->Hide(0);
  for (bool done = false; !done;) {
    u32 now = PlatformTicks();
    if (timing && now - start > static_cast<u32>(EDIT_TIMEOUT_MS)) break;
    if (TimeReached(now, gNextCaretBlink)) {
      caretPhase ^= 1;
      gNextCaretBlink = now + EDIT_CARET_BLINK_MS;
      show();
    }
    PumpInput();
    InputEvent msg;
    GetGuiMessage(&msg);
    // A press inside the field does not match and is dropped below, so it leaves the caret where
    // it is.
    if (((msg.type == MSG_LBUTTONDOWN || msg.type == MSG_RBUTTONDOWN) && !Covers(msg.x, msg.y)) ||
        msg.type == MSG_SYSTEM) {
      // A press elsewhere, or the window's close, ends the edit as Enter
      // does; it goes back to the queue, so the field's owner has the text
      // before the press (or the question the close asks) is handled.
      PostEventFirst(&msg);
      break;
    }
    if (msg.type != MSG_KEYDOWN) continue;
    timing = false;
    i32 key = static_cast<i32>(msg.a);
    i32 ch = static_cast<i32>(msg.b);
    // Both values change because the switch looks at key and the Enter test at ch.
    if ((rec.style & EDIT_STYLE_TAB_ENDS) && key == KEY_TAB) key = ch = KEY_ENTER;
    switch (key) {
      case KEY_UP:
      case KEY_DOWN: {
        i32 lines = CountTextLines(font, edited.chars, rec.width, nullptr);
        // An estimate that counts the last line as half full: 100 characters on 4 lines give 100 /
        // 3.5, a step of 28. On a single line Up and Down go to the start and the end.
        i32 step = lines > 1 ? static_cast<i32>(edited.length / (lines - 0.5)) : edited.length;
        caret = std::clamp(key == KEY_UP ? caret - step : caret + step, 0, edited.length);
        break;
      }
      case KEY_LEFT:
        caret = std::max(caret - 1, 0);
        break;
      case KEY_RIGHT:
        caret = std::min(caret + 1, edited.length);
        break;
      case KEY_HOME:
        caret = 0;
        break;
      case KEY_END:
        caret = edited.length;
        break;
      case KEY_ESC:
        edited.Assign(original.c_str());
        caret = std::min(caret, edited.length);
        done = true;
        break;
      case KEY_DELETE:
        edited.Remove(caret);
        break;
      case KEY_TAB:
        insert(LINE_BREAK);
        break;
      default:
        if (!IsCharAllowed(ch)) break;
        if (ch == KEY_ENTER) {
          done = true;
        } else if (msg.c & INPUT_CTRL) {
          switch (key) {
            case 'a': caret = 0; break;
            case 'e': caret = edited.length; break;
            case 'b': caret = std::max(caret - 1, 0); break;
            case 'f': caret = std::min(caret + 1, edited.length); break;
            case 'u': edited.Assign(""); caret = 0; break;
            case 'd': edited.Remove(caret); break;
            // There is no selection: the whole text is copied, without the caret character.
            case 'c': tarn_setclipboard(edited.chars); break;
            case 'v': {
              // Outside text: only what the field accepts, control characters dropped.
              std::string paste;
              for (const char* p = tarn_getclipboard(); *p; ++p) {
                // Unsigned, so bytes above 127 do not turn negative and fail the test for 32.
                u8 c = static_cast<u8>(*p);
                if (c >= 32 && IsCharAllowed(c)) paste.push_back(static_cast<char>(c));
              }
              // The paste goes in whole or not at all; the sum is 64-bit so a long clipboard text
              // cannot overflow it.
              if (edited.length + static_cast<i64>(paste.size()) < maxLength) {
                edited.Insert(caret, paste.data(), static_cast<i32>(paste.size()));
                caret += static_cast<i32>(paste.size());
              }
              break;
            }
            default: break;
          }
        } else if (key == KEY_BACKSPACE) {
          if (caret > 0) edited.Remove(--caret);
        } else if (ch != 0) {
          insert(static_cast<char>(ch));
        }
        break;
    }
    if (!done) show();
  }
  // Removes the caret character that show left in text.
  SetText(edited.chars);
  Invalidate();
  UpdateScreen(1, 0);
  if (gMousePointer) gMousePointer->Show(0);
}

int EditField::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_GET_TEXT:
      if (!mine) break;
      // The pointer is the field's own string and stays valid until the next SetText or edit.
      msg->a = reinterpret_cast<intptr_t>(text);
      return 0;
    case MSG_SET_EDITABLE:
      if (!mine) break;
      editable = static_cast<i32>(msg->a);
      return 0;
    case MSG_SET_CAPTION:
    case MSG_SET_CAPTION_ALL: {
      if (!mine) break;
      const char* a = reinterpret_cast<const char*>(msg->a);
      if (strcmp(a ? a : "", text) != 0) {
        SetText(a);
        Invalidate();
      }
      return msg->type == MSG_SET_CAPTION ? 0 : 1;
    }
    case MSG_LBUTTONDOWN:
      if (!CanClick() || !HitTest(msg->x, msg->y, true)) break;
      // A callback takes the place of editing and gets the position relative to the field: x 110
      // with the left edge at 100 gives 10.
      if (clickCallback) {
        clickCallback(rec.id, msg->x - ScreenLeft(), msg->y - ScreenTop());
        return 0;
      }
      return Activate(msg);
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

// The last line needs no gap below it. With glyphs 10 high and a gap of 2, a height of 34 holds
// two pitches of 12 with 10 left, which is a third line; a height of 33 holds two.
void EditField::OnAttach() {
  visibleLines = 1;
  if (!font) return;
  i32 pitch = font->glyphHeight + font->lineGap;
  if (pitch <= 0) return;
  i32 lines = rec.height / pitch;
  if (rec.height % pitch >= font->glyphHeight) ++lines;
  visibleLines = std::max(lines, 1);
}

void EditField::Draw() {
  if (!IsShown()) return;
  const i32 left = ScreenLeft(), top = ScreenTop();
  // A field that only shows a text (a status line) has no box while it is empty.
  if ((rec.style & EDIT_STYLE_BOX) && !gMeasureOnly && (editable || text[0])) {
    i32 x, y, w, h;
    AlignTextBox(font, text, rec.textStyle1, BoxVerticalAlign(rec.textStyle2), left, top, rec.width, rec.height, &x,
                 &y, &w, &h);
    // Before the world engine builds the shade tables the box is not drawn.
    void* shade0 = gShadeTables ? gShadeTables[0] : nullptr;
    if (shade0) {
      RemapRect(&gScreen, shade0, x - BOX_MARGIN_LEFT, y - BOX_MARGIN_TOP, x + w + BOX_MARGIN_RIGHT,
                y + h + BOX_MARGIN_BOTTOM);
    }
  }
  // The clip edges are inclusive, hence the - 1: an origin of 100 and a width of 200 end at 299.
  // Without a window the range is 0 to -1, which is empty.
  i32 clipLeft = window ? window->rec.originX : 0, clipTop = window ? window->rec.originY : 0;
  i32 clipRight = clipLeft + (window ? window->rec.currentWidth : 0) - 1;
  i32 clipBottom = clipTop + (window ? window->rec.currentHeight : 0) - 1;
  DrawText(font, &gScreen, text, left, top, rec.width, rec.height, rec.textColour, rec.textStyle1, rec.textStyle2, 1,
           clipLeft, clipTop, clipRight, clipBottom, (rec.style & EDIT_STYLE_BASE_LAYER) ? 0 : 1);
  if (WantsOutline()) DrawOutline(left, top, rec.width, rec.height);
}
