/*
 * Holds the state and default behaviour that controls share: visibility, hover and press tracking,
 * hit testing, redraw marking and the messages that change a control. HandleMessage is the entry
 * for input and settings; it calls SetFlags and ClearFlags, which keep gHoverControl and
 * gPressedControl in step with the flags and call the On... hooks. Changes mostly just mark an
 * area through Invalidate or InvalidateArea, and DrawClipped later paints the marked pieces
 * through Draw. A control must be attached to a shown window before it counts as shown or enabled.
 * Ids for controls made at run time come from a small pool at the end.
 */
#include "gui/control.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/fatal_exit.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "gui/gui_hooks.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "world/colour_tables.h"

namespace {

enum { DEFAULT_FONT = 2, LAST_FONT = 10 };

// Entry n stands for the id CONTROL_ID_RUNTIME_FIRST + n.
bool gControlIdUsed[CONTROL_ID_RUNTIME_COUNT];

// Null stays null, while an empty string gets a copy of its own. The result comes from malloc and
// must go to free; running out of memory aborts.
char* CopyText(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(n));
  if (!copy) abort();
  memcpy(copy, text, n);
  return copy;
}

// Messages carry pointers and callbacks as plain integers, so sender and receiver must agree on
// the type behind each message.
template <typename T>
T FromMessage(intptr_t value) {
  return reinterpret_cast<T>(value);
}

}  // namespace

void Control::PlayControlSound(i32 row) {
  const SoundDesc* sound = GetSoundTableRow(row);
  if (sound) PlaySound(sound, 0, 100, 0, 0);
}

// Type values are tested as bits of the mask, so one mask can select several control types.
bool Control::WantsOutline() const { return gGuiOptions && (gGuiOptions->outlineTypeMask & rec.type); }

void Control::DrawOutline(i32 left, i32 top, i32 width, i32 height) {
  DrawRectFrame(&gScreen, left, top, width, height, 1, gControlOutlineColour, 0, 0, 0, 0, 0);
}

// The copy is made before the old text is freed, so text may point at the field's own string.
void Control::ReplaceText(char** field, const char* text) {
  char* copy = CopyText(text);
  free(*field);
  *field = copy;
}

Control::Control() { Init(); }

// Texts, bank name and parent come from the texts argument, so the record's four slots for them
// are cleared. The saved values keep the starting geometry and id; MSG_GROUP_RESTORE_IDS and
// MSG_MOVE_BY rely on savedId.
Control::Control(const ControlRecord& record, const ControlTexts& texts) {
  Init();
  rec = record;
  rec.statusTextSlot = rec.helpTextSlot = rec.bankNameSlot = rec.parentSlot = 0;
  ReplaceText(&statusText, texts.statusText);
  ReplaceText(&helpText, texts.helpText);
  parent = texts.parent;
  SetImageBank(texts.bankName);
  LoadFont(rec.fontNumber);
  savedX = rec.x;
  savedY = rec.y;
  savedWidth = rec.width;
  savedHeight = rec.height;
  savedId = rec.id;
}

// The text pointers must be null or owned on entry, because they are freed. The font and bank
// pointers are dropped without a release, so this belongs at construction, before either is
// acquired.
void Control::Init() {
  rec = ControlRecord{};
  rec.imageColour = IMAGE_COLOUR_NONE;
  free(statusText);
  free(helpText);
  free(bankName);
  statusText = helpText = bankName = nullptr;
  parent = nullptr;
  font = nullptr;
  bank = nullptr;
  window = nullptr;
  prev = next = nullptr;
  hoverStateCallback = nullptr;
  dragBeginCallback = nullptr;
  dropCallback = nullptr;
  clickCallback = nullptr;
  hoverCallback = nullptr;
  customDrawCallback = nullptr;
  visibility = 1;
  flags = CTRLF_SHOWN | CTRLF_ENABLED;
  savedX = savedY = savedWidth = savedHeight = 0;
  savedId = 0;
  hoverRow = hoverColumn = 0;
  removed = false;
}

// Unlike the constructor, this leaves texts, parent and bank as they are, and takes the default
// font only when none is loaded.
void Control::ApplyLayoutHead(const ControlRecord& record) {
  rec = record;
  rec.statusTextSlot = rec.helpTextSlot = rec.bankNameSlot = rec.parentSlot = 0;
  if (!font) font = AcquireFont(DEFAULT_FONT);
  savedX = rec.x;
  savedY = rec.y;
  savedWidth = rec.width;
  savedHeight = rec.height;
  savedId = rec.id;
  flags = CTRLF_SHOWN | CTRLF_ENABLED;
  visibility = 1;
}

// A null or empty name leaves the control without a bank. The stored copy is replaced before the
// new bank is acquired, so bankName and bank change together.
void Control::SetImageBank(const char* name) {
  if (bank) ReleaseResource(bank);
  bank = nullptr;
  ReplaceText(&bankName, name && *name ? name : nullptr);
  if (bankName) bank = AcquireImageBank(bankName);
}

void Control::LoadFont(i32 number) {
  // A layout's font number outside the ten fonts means the default font.
  if (number < 1 || number > LAST_FONT) number = DEFAULT_FONT;
  rec.fontNumber = static_cast<u8>(number);
  // The new font is acquired before the old one is released, so asking for the font already in use
  // does not give up the last hold on it first.
  Font* loaded = AcquireFont(number);
  if (font) ReleaseResource(font);
  font = loaded;
}

// The area is marked while window and flags are still intact. The global pointers are cleared so
// that later input does not reach a deleted control.
Control::~Control() {
  if (window && IsShown()) InvalidateArea();
  if (gHoverControl == this) gHoverControl = nullptr;
  if (gPressedControl == this) gPressedControl = nullptr;
  if (gCaptureControl == this) gCaptureControl = nullptr;
  ForgetMainMapView(this);
  free(statusText);
  free(helpText);
  free(bankName);
  if (font) ReleaseResource(font);
  if (bank) ReleaseResource(bank);
}

void Control::Invalidate() {
  if (IsShown()) InvalidateArea();
}

void Control::OnWindowResized(i32, i32, i32, i32) {}
void Control::OnAttach() {}
void Control::OnStateChanged() {}
void Control::OnRepeat(i32, i32, i32) {}
void Control::OnHotSpotClick(i32, i32) {}
void Control::OnImageChanged() {}

void Control::OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) {
  PlayControlSound(rec.enterSound);
  // Callbacks get positions relative to the control: x 130 with a screen left of 100 arrives as
  // 30.
  i32 rx = x - ScreenLeft(), ry = y - ScreenTop();
  if (reportMove && hoverCallback) hoverCallback(rec.id, rx, ry);
  // gHoverControl is still the old one here, so the second argument is 0 on entry and 1 on later
  // moves inside the control.
  if (reportState && hoverStateCallback) hoverStateCallback(rec.id, gHoverControl == this, 1, rx, ry, -1, -1);
  // HandleMessage calls this for each move over a hovered control; the redraw and the status text
  // below are needed only on entry.
  if (gHoverControl == this) return;
  gHoverControl = this;
  if (rec.style & CTRL_STYLE_HOVER_LOOK) {
    Invalidate();
    gRedrawPending[0] = 1;
  }
  if (SetStatusText(statusText ? statusText : "", 1, 0, 1, -1)) gRedrawPending[0] = 1;
}

// ClearFlags calls this before it drops CTRLF_HOVER, so the flag is still set here. The area is
// only marked, and the flag is gone by the time it is drawn.
void Control::OnMouseLeave() {
  PlayControlSound(rec.leaveSound);
  if (hoverStateCallback) hoverStateCallback(rec.id, 1, 0, -1, -1, -1, -1);
  gHoverControl = nullptr;
  if (rec.style & CTRL_STYLE_HOVER_LOOK) {
    Invalidate();
    gRedrawPending[0] = 1;
  }
  if (SetStatusText("", 1, 0, 0, -1)) gRedrawPending[0] = 1;
}

bool Control::CanHover() { return IsEnabled() && !(rec.style & CTRL_STYLE_NO_HOVER); }
bool Control::CanClick() { return IsEnabled() && !(rec.style & CTRL_STYLE_NO_CLICK); }

void Control::CustomDraw(i32 v1, i32 v2, i32 v3, i32 v4, i32 v5, i32 v6, i32 v7, i32 v8) {
  if (customDrawCallback) customDrawCallback(rec.id, v1, v2, v3, v4, v5, v6, v7, v8);
}

// A nonzero result from the popup hook ends the help there; otherwise the tooltip hook gets
// helpText, which may be null.
void Control::ShowHelp(i32 x, i32 y, i32 c) {
  if (gGuiHooks.showInfoPopup && gGuiHooks.showInfoPopup(x, y, rec.id, c)) return;
  if (gGuiHooks.showTooltip) gGuiHooks.showTooltip(x, y, helpText);
}

void Control::AttachToWindow(Window* owner) {
  // Set before OnAttach, so an override can already use the window.
  window = owner;
  OnAttach();
}

// Hover is cleared first, while the window is still known, so the leave handling runs. The window
// pointer and the bank stay; the bank is released in the destructor.
void Control::Detach() {
  ClearFlags(CTRLF_HOVER);
  if (font) ReleaseResource(font);
  font = nullptr;
}

// Only bit 0 of visibility counts here. Parents are asked in turn, so hiding one hides everything
// below it, and the parent chain must not form a loop. During a fatal exit no control counts as
// shown, which also stops Invalidate and DrawClipped.
bool Control::IsShown() const {
  if (!(flags & CTRLF_SHOWN) || !(visibility & 1) || !window || !window->shown || gInFatalExit) return false;
  return !parent || parent->IsShown();
}

// Needs both flags on this control and on each parent, so disabling a parent disables its children
// without touching their flags.
bool Control::IsEnabled() const {
  if ((flags & (CTRLF_SHOWN | CTRLF_ENABLED)) != (CTRLF_SHOWN | CTRLF_ENABLED)) return false;
  if (!(visibility & 1) || !window || !window->shown) return false;
  return !parent || parent->IsEnabled();
}

i32 Control::ScreenLeft() const { return rec.x + (window ? window->rec.originX : 0); }
i32 Control::ScreenTop() const { return rec.y + (window ? window->rec.originY : 0); }

// The right and bottom edges lie outside: a left of 10 and a width of 20 cover x 10 to 29.
bool Control::Covers(i32 x, i32 y) const {
  const i32 left = ScreenLeft(), top = ScreenTop();
  return x >= left && y >= top && x < left + rec.width && y < top + rec.height;
}

void Control::MoveBy(intptr_t dx, intptr_t dy) {
  // Drawn again where it was too, or its old pixels stay on the screen.
  Invalidate();
  rec.x = static_cast<i16>(rec.x + dx);
  rec.y = static_cast<i16>(rec.y + dy);
  Invalidate();
}

// Does not ask IsShown, because SetFlags and ClearFlags call it after a control has been hidden,
// when its old pixels still need repainting. InvalidateRect takes the last pixel, hence the - 1.
void Control::InvalidateArea() {
  if (!window) return;
  i32 left = ScreenLeft(), top = ScreenTop();
  InvalidateRect(left, top, left + rec.width - 1, top + rec.height - 1);
}

// Runs Draw once for each visible piece, with gChangedArea narrowed to that piece. Draw can
// therefore run several times in one pass and must give the same picture each time. The area and
// the clip counter are put back afterwards.
void Control::DrawClipped() {
  if (!IsShown()) return;
  i32 left = ScreenLeft(), top = ScreenTop();
  ChangedArea saved = gChangedArea;
  ++gClipToChangedArea;
  i32 l, t, r, b;
  for (i32 n = 1; NextClipRect(left, top, left + rec.width - 1, top + rec.height - 1, &l, &t, &r, &b, n, window); ++n) {
    gChangedArea = ChangedArea{l, t, r, b};
    Draw();
  }
  --gClipToChangedArea;
  gChangedArea = saved;
}

bool Control::IsWhollyDirty() {
  i32 left = ScreenLeft(), top = ScreenTop();
  return IsRectDirty(left, top, left + rec.width - 1, top + rec.height - 1);
}

// Does nothing when all the bits are set already, so hooks and redraws follow real changes only. x
// and y matter just for CTRLF_HOVER.
void Control::SetFlags(u16 bits, i32 x, i32 y) {
  if ((flags & bits) == bits) return;
  bool wasShown = IsShown();
  u16 old = flags;
  flags = static_cast<u16>(flags | bits);
  bool shown = IsShown();
  // Shown state is compared before and after, because a window or parent can keep the control
  // hidden whatever its own flags say.
  if (shown != wasShown || (shown && ((old ^ flags) & CTRLF_ENABLED))) InvalidateArea();
  if (bits & CTRLF_HIGHLIGHT) Invalidate();
  u16 added = static_cast<u16>(flags & ~old);
  if (added & CTRLF_HOVER) {
    // The old control's leave handling sets gHoverControl to null, so it has to finish before
    // OnMouseEnter puts this control there.
    if (gHoverControl && gHoverControl != this) gHoverControl->ClearFlags(CTRLF_HOVER);
    OnMouseEnter(x, y, 1, 1);
  }
  if (added & CTRLF_PRESSED) {
    if (gPressedControl && gPressedControl != this) gPressedControl->ClearFlags(CTRLF_PRESSED);
    gPressedControl = this;
  }
  OnStateChanged();
}

void Control::ClearFlags(u16 bits) {
  if (!(flags & bits)) return;
  // Runs before the flags change: when CTRLF_SHOWN is cleared in the same call, IsShown would be
  // false afterwards and the leave handling would be skipped.
  if ((flags & CTRLF_HOVER) && (bits & CTRLF_HOVER) && IsShown()) OnMouseLeave();
  if ((bits & CTRLF_PRESSED) && (flags & CTRLF_PRESSED) && gPressedControl == this) gPressedControl = nullptr;
  if (bits & CTRLF_HIGHLIGHT) Invalidate();
  flags = static_cast<u16>(flags & ~bits);
  if (bits & (CTRLF_SHOWN | CTRLF_ENABLED)) InvalidateArea();
  OnStateChanged();
}

// Callers may use several bits, but only bit 0 affects showing. Setting another bit stores it and
// calls OnStateChanged without marking the area.
void Control::SetVisibilityBits(u16 bits) {
  if ((visibility & bits) == bits) return;
  visibility = static_cast<u16>(visibility | bits);
  if ((bits & 1) && (flags & CTRLF_SHOWN)) InvalidateArea();
  OnStateChanged();
}

void Control::ClearVisibilityBits(u16 bits) {
  if (!(visibility & bits)) return;
  bool wasShown = IsShown();
  visibility = static_cast<u16>(visibility & ~bits);
  if (IsShown() != wasShown) InvalidateArea();
  OnStateChanged();
}

void Control::SetTextColour(u8 colour) {
  if (rec.textColour == colour) return;
  rec.textColour = colour;
  Invalidate();
}

// Runs the cheap tests first, since IsOpaqueAt draws the control. While the pointer is dragging,
// only drop targets can be hit. Buttons and pictures are hit by shape, other types by their
// rectangle.
bool Control::HitTest(i32 x, i32 y, bool forClick) {
  if (forClick ? !CanClick() : !CanHover()) return false;
  if (gMousePointer && gMousePointer->dragMode && !(flags & CTRLF_DROPTARGET)) return false;
  if (!Covers(x, y)) return false;
  if ((rec.type == CTRL_BUTTON || rec.type == CTRL_PICTURE) && !IsOpaqueAt(x, y)) return false;
  return true;
}

// Finds out whether the control paints a pixel by drawing it: a probe value goes into that screen
// pixel, Draw runs clipped to it, and a changed value means opaque. Anything Draw paints counts, a
// button's caption included. A pixel painted in exactly the probe colour reads as transparent.
bool Control::IsOpaqueAt(i32 x, i32 y) {
  if (rec.style & CTRL_STYLE_RECT_HIT) return true;
  if (!gScreen.pixels || x < 0 || y < 0 || x >= gScreen.width || y >= gScreen.height) return false;
  bool eightBit = gScreen.flags & SURF_8BIT;
  // Rows are taken to be width pixels apart: on a screen 640 wide, x 10 and y 2 give index 1290.
  size_t at = static_cast<size_t>(y) * gScreen.width + x;
  u8* p8 = static_cast<u8*>(gScreen.pixels) + at;
  u16* p16 = static_cast<u16*>(gScreen.pixels) + at;
  u16 savedPixel = eightBit ? *p8 : *p16;
  if (eightBit) {
    *p8 = HIT_PROBE_8BIT;
  } else {
    *p16 = HIT_PROBE_16BIT;
  }
  // Draw depends on these globals, so they are saved and set for one full, clipped paint. Each
  // must be restored below, or the next real paint would run with the probe's settings.
  i32 savedAnimation = gAnimationPass, savedMeasure = gMeasureOnly, savedClip = gClipToChangedArea;
  ChangedArea savedArea = gChangedArea;
  gAnimationPass = 0;
  gMeasureOnly = 0;
  ++gHitTestDepth;
  gClipToChangedArea = 1;
  gChangedArea = ChangedArea{x, y, x, y};
  Draw();
  bool opaque = eightBit ? *p8 != HIT_PROBE_8BIT : *p16 != HIT_PROBE_16BIT;
  if (eightBit) {
    *p8 = static_cast<u8>(savedPixel);
  } else {
    *p16 = savedPixel;
  }
  gChangedArea = savedArea;
  gClipToChangedArea = savedClip;
  --gHitTestDepth;
  gAnimationPass = savedAnimation;
  gMeasureOnly = savedMeasure;
  return opaque;
}

void Control::BeginDrag(i32 value, i32 width, i32 height, i32 hotX, i32 hotY) {
  if (gMousePointer) gMousePointer->SetDragImage(1, rec.id, value, width, height, hotX, hotY);
  if (dragBeginCallback) dragBeginCallback(rec.id, value);
}

// The drop targets and the drag image are cleared first, so the callback runs with the drag
// already over and may start another.
void Control::EndDrag() {
  ClearFlagsInAllControls(CTRLF_DROPTARGET);
  if (gMousePointer) gMousePointer->SetDragImage(0, 0, 0, 0, 0, 0, 0);
  if (dropCallback) dropCallback(rec.id);
}

// Returns 0 when the message is used up here and 1 otherwise. Input that becomes MSG_COMMAND or
// MSG_CLICK also returns 1, with the rewritten message left for the caller. Group messages return
// 1 even when they match, since other controls may share the group.
int Control::HandleMessage(InputEvent* msg) {
  const i32 id = msg->id;
  const bool mine = id == rec.id;
  const bool myGroup = id == rec.group;
  switch (msg->type) {
    case MSG_LBUTTONDOWN:
      if (CanClick() && rec.type != CTRL_LISTBOX && HitTest(msg->x, msg->y, true)) {
        PlayControlSound(rec.pressSound);
        if (clickCallback) {
          clickCallback(rec.id, msg->x - ScreenLeft(), msg->y - ScreenTop());
          return 0;
        }
        SetFlags(CTRLF_PRESSED, msg->x, msg->y);
        msg->type = MSG_COMMAND;
        msg->id = rec.id;
        msg->source = this;
      }
      return 1;
    case MSG_LBUTTONUP:
      if (CanClick() && rec.type != CTRL_BUTTON && rec.type != CTRL_LISTBOX && (flags & CTRLF_PRESSED)) {
        PlayControlSound(rec.releaseSound);
        ClearFlags(CTRLF_PRESSED);
        msg->type = MSG_CLICK;
        msg->id = rec.id;
        msg->source = this;
      }
      return 1;
    case MSG_RBUTTONDOWN:
      // Tested as a click, so a disabled control or one with CTRL_STYLE_NO_CLICK shows no help.
      if (IsShown() && HitTest(msg->x, msg->y, true)) {
        ShowHelp(msg->x, msg->y, -1);
        return 0;
      }
      return 1;
    case MSG_MOUSEMOVE:
      if (CanHover()) {
        // msg->source marks the move as taken. The first control that is hit claims it; one that
        // sees another's claim, or is not hit, drops its hover.
        if (!msg->source && HitTest(msg->x, msg->y, false)) {
          if (flags & CTRLF_HOVER) {
            OnMouseEnter(msg->x, msg->y, 1, 1);
          } else {
            SetFlags(CTRLF_HOVER, msg->x, msg->y);
          }
          msg->id = rec.id;
          msg->source = this;
        } else if ((flags & CTRLF_HOVER) && msg->source != this) {
          ClearFlags(CTRLF_HOVER);
        }
      }
      return 1;
    case MSG_SET_FLAGS:
      if (!mine) return 1;
      SetFlags(static_cast<u16>(msg->a), msg->x, msg->y);
      return 0;
    case MSG_CLEAR_FLAGS:
      if (!mine) return 1;
      ClearFlags(static_cast<u16>(msg->a));
      return 0;
    case MSG_SET_TEXT_COLOUR:
      if (!mine) return 1;
      SetTextColour(static_cast<u8>(msg->a & 0xFF));
      return 0;
    // This and the other position and size messages change only the record and mark nothing. A
    // later MSG_REDRAW covers the new rectangle, not the old one; MSG_MOVE_BY marks both.
    case MSG_SET_X:
      if (!mine) return 1;
      rec.x = static_cast<i16>(msg->a);
      return 0;
    case MSG_SET_Y:
      if (!mine) return 1;
      rec.y = static_cast<i16>(msg->a);
      return 0;
    case MSG_SET_WIDTH:
      if (!mine) return 1;
      rec.width = static_cast<i16>(msg->a);
      return 0;
    case MSG_SET_HEIGHT:
      if (!mine) return 1;
      rec.height = static_cast<i16>(msg->a);
      return 0;
    case MSG_MOVE_TO:
      if (!mine) return 1;
      rec.x = static_cast<i16>(msg->a);
      rec.y = static_cast<i16>(msg->b);
      return 0;
    case MSG_RESIZE:
      if (!mine) return 1;
      rec.width = static_cast<i16>(msg->a);
      rec.height = static_cast<i16>(msg->b);
      return 0;
    case MSG_SHOW_GROUP:
      if (myGroup) SetVisibilityBits(static_cast<u16>(msg->a));
      return 1;
    case MSG_HIDE_GROUP:
      if (myGroup) ClearVisibilityBits(static_cast<u16>(msg->a));
      return 1;
    case MSG_SET_STATUS_TEXT:
    case MSG_SET_STATUS_TEXT_ALL:
      if (!mine) return 1;
      ReplaceText(&statusText, FromMessage<const char*>(msg->a));
      if (gHoverControl == this) SetStatusText(statusText ? statusText : "", 1, 0, 1, -1);
      return msg->type == MSG_SET_STATUS_TEXT ? 0 : 1;
    case MSG_SET_IMAGE: {
      if (!mine) return 1;
      const char* name = FromMessage<const char*>(msg->a);
      SetImageBank(name);
      if (name) {
        // OnImageChanged may change the size, so the area is marked before and after it.
        Invalidate();
        OnImageChanged();
        Invalidate();
      }
      return 0;
    }
    case MSG_SET_IMAGE_IF_CHANGED: {
      if (!mine) return 1;
      const char* name = FromMessage<const char*>(msg->a);
      // Names are compared without regard to case, so the same bank is not released and loaded
      // again.
      bool same = (!name && !bankName) || (name && bankName && !strcasecmp(name, bankName));
      if (!same) {
        SetImageBank(name);
        OnImageChanged();
        Invalidate();
      }
      return 1;
    }
    case MSG_SET_FONT:
      if (mine) LoadFont(static_cast<i32>(msg->a & 0xFF));
      return 1;
    case MSG_SET_HOVERSTATE_CALLBACK:
      if (mine) hoverStateCallback = FromMessage<HoverStateCallback>(msg->a);
      return 1;
    case MSG_SET_DRAGBEGIN_CALLBACK:
      if (mine) dragBeginCallback = FromMessage<DragBeginCallback>(msg->a);
      return 1;
    case MSG_SET_DROP_CALLBACK:
      if (mine) dropCallback = FromMessage<DropCallback>(msg->a);
      return 1;
    case MSG_SET_DRAW_CALLBACK:
      if (mine) customDrawCallback = FromMessage<CustomDrawCallback>(msg->a);
      return 1;
    case MSG_SET_CLICK_CALLBACK:
      if (mine) clickCallback = FromMessage<ClickCallback>(msg->a);
      return 1;
    case MSG_SET_HOVER_CALLBACK:
      if (mine) hoverCallback = FromMessage<HoverCallback>(msg->a);
      return 1;
    case MSG_REDRAW:
      if (!mine) return 1;
      Invalidate();
      return 0;
    case MSG_GROUP_CLEAR_IDS:
      // With its id at 0 the control no longer answers messages sent to its own id. savedId is
      // kept, so MSG_GROUP_RESTORE_IDS can undo this and MSG_MOVE_BY still finds it.
      if (myGroup) rec.id = 0;
      return 1;
    case MSG_GROUP_RESTORE_IDS:
      if (myGroup) rec.id = savedId;
      return 1;
    case MSG_MOVE_GROUP:
      if (myGroup) MoveBy(msg->a, msg->b);
      return 1;
    case MSG_MOVE_BY:
      if (id == savedId) MoveBy(msg->a, msg->b);
      return 1;
    case MSG_AND_STYLE:
      if (mine) rec.style &= static_cast<u32>(msg->a);
      return 1;
    case MSG_OR_STYLE:
      if (mine) rec.style |= static_cast<u32>(msg->a);
      return 1;
    default:
      return 1;
  }
}

// Reads c->next after ClearFlags, so the hooks that call runs must not delete the control or its
// window.
void ClearFlagsInAllControls(u16 bits) {
  for (Window* w = gWindowList; w; w = w->next) {
    for (Control* c = w->firstControl; c; c = c->next) c->ClearFlags(bits);
  }
}

// Hands out the lowest free id: with the first two taken, it gives CONTROL_ID_RUNTIME_FIRST + 2.
// Returns 0 when the pool is used up, so callers must check for that.
u16 AllocControlId() {
  for (int n = 0; n < CONTROL_ID_RUNTIME_COUNT; ++n) {
    if (!gControlIdUsed[n]) {
      gControlIdUsed[n] = true;
      return static_cast<u16>(CONTROL_ID_RUNTIME_FIRST + n);
    }
  }
  return 0;
}

void FreeControlId(u16 id) {
  // Ids outside the pool are ignored, so a fixed id may be passed as well.
  if (id < CONTROL_ID_RUNTIME_FIRST || id >= CONTROL_ID_RUNTIME_FIRST + CONTROL_ID_RUNTIME_COUNT) return;
  gControlIdUsed[id - CONTROL_ID_RUNTIME_FIRST] = false;
}

// Frees the whole pool at once. Controls still holding such an id would share it with new ones, so
// they should be gone first.
void ResetControlIds() {
  memset(gControlIdUsed, 0, sizeof gControlIdUsed);
}

ControlRecord ControlAt(i32 id, i32 x, i32 y, i32 width, i32 height) {
  ControlRecord r{};
  r.id = static_cast<u16>(id);
  r.x = static_cast<i16>(x);
  r.y = static_cast<i16>(y);
  r.width = static_cast<i16>(width);
  r.height = static_cast<i16>(height);
  // The one field that needs a value other than 0. Type stays 0 for the control's class to fill
  // in, and font number 0 becomes the default font in LoadFont.
  r.imageColour = IMAGE_COLOUR_NONE;
  return r;
}
