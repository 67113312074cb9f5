/*
 * Collects the screen areas that need painting, repaints them from the backdrop up through the
 * window list, and copies them to the display. InvalidateRect gathers inclusive boxes in gDirty;
 * UpdateScreen paints backdrop, windows and text overlays inside them, presents them and empties
 * the lists. Painters ask NextClipRect for the dirty parts that higher windows leave visible.
 * Boxes reported while painting runs wait in gDeferred, so the list being walked stays unchanged.
 * The same code holds the status line, the layered window list and RunModal, the nested message
 * loop of dialogs. InitWindowManager has to run first, since UpdateScreen does nothing until
 * gStarted is set.
 */
#include "gui/window_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/backdrop.h"
#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/pcx.h"
#include "engine/platform.h"
#include "engine/search_roots.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "engine/video.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"

// While this is above 0, UpdateScreen returns without painting, but boxes go on collecting in
// gDirty and are painted once the lock is gone.
i32 gScreenUpdateLock = 0;
i32 gMainMapViewId = 0;
i32 gPaintingDepth = 0;
i32 gModalDepth = 0;
// [0] asks for a redraw at the next FlushPendingRedraw; [1] makes that redraw go through
// gStepForRedrawHook when one is set.
i32 gRedrawPending[2] = {0, 0};
i32 gStatusLockCount = 0;

namespace {

// The centre message's box and the status line's times.
constexpr i32 kCentreLeft = 100, kCentreTop = 214, kCentreRight = 923, kCentreBottom = 343;
constexpr i32 kStatusHoldMs = 2000;
// About 27.8 hours. It has to stay below 2^31 ms, because After compares ticks by their signed
// difference.
constexpr i32 kStatusStickyMs = 99999999;
constexpr i32 kScreenshotNumbers = 1000;

i32 gStartCount = 0;       // InitWindowManager nesting
i32 gStarted = 0;          // the first start ran
i32 gPainting = 0;         // UpdateScreen is repainting
i32 gPaletteRefresh = 0;   // hand the palette to the display at the next update
i32 gScreenshotCounter = 1;
i32 gOutlineCounter = 0;   // cycles the outline colour of presented rectangles

// After each MergeDirtyRects no two boxes here overlap, so no pixel is painted or presented twice
// for one update.
std::vector<DirtyRect> gDirty;     // newest first
std::vector<DirtyRect> gDeferred;  // arrived while painting
std::vector<DirtyRect> gMoved;     // pixels moved on gScreen, presented unpainted; disjoint

struct StatusEntry {
  bool exists = false;
  std::string text;
  i32 priority = 0;
  i32 owner = 0;
  u32 expiry = 0;
};
// What was last accepted for the status line. It is kept even when no window has a status control
// to show it.
StatusEntry gStatus;

char* gCentreText = nullptr;
Font* gCentreFont = nullptr;
u32 gCentreExpiry = 0;
bool gCentreExpires = false;
// Set while SetCentreMessage runs. The UpdateScreen call inside it can come back here through the
// idle hook or an elapsed deadline, and such a nested call returns at once.
i32 gCentreGuard = 0;

char* gDebugText = nullptr;
Font* gDebugFont = nullptr;
i32 gDebugGuard = 0;

// The window list's side of the manager (below).
bool ShowStatusInTopWindow(const char* text);
void PaintBackdropDirty();
void PaintWindowsDirty();
void CloseAllWindows();
bool HiddenByWindowsAbove(Window* window, DirtyRect* part);

// Whether tick a lies after tick b (the clock wraps).
bool After(u32 a, u32 b) { return static_cast<i32>(a - b) > 0; }

bool Contains(const DirtyRect& outer, const DirtyRect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// Ranges a..b and c..d overlap.
bool RangesOverlap(i32 a, i32 b, i32 c, i32 d) { return (a >= c && a <= d) || (b >= c && b <= d) || (a < c && d < b); }

// The strip of the diagnostic text: top row T of font 2's nineteen lines above the bottom.
DirtyRect DebugStrip() {
  // With a glyph height of 10, a gap of 2 and a screen height of 768, the strip starts at row 768
  // - 14 - 19 * 12 = 526. Without a font both sizes count as 0.
  i32 glyph = gDebugFont ? gDebugFont->glyphHeight : 0, gap = gDebugFont ? gDebugFont->lineGap : 0;
  i32 top = gScreen.height - (glyph + 4) - 19 * (glyph + gap);
  return {4, top, gScreen.width - 5, gScreen.height - 5};
}

void FreeText(char** text) {
  free(*text);
  *text = nullptr;
}

// The copy comes from malloc and is released by FreeText. Running out of memory aborts, so callers
// get no null.
char* CopyText(const char* text) {
  size_t n = strlen(text);
  char* copy = static_cast<char*>(malloc(n + 1));
  if (!copy) abort();
  memcpy(copy, text, n + 1);
  return copy;
}

// Clearing the pointer allows a second release and tells SetCentreMessage to acquire the font
// again.
void ReleaseFont(Font** font) {
  if (*font) ReleaseResource(*font);
  *font = nullptr;
}

// A blank text has only characters with codes up to 32.
bool Blank(const char* text) {
  // Read as unsigned bytes, so that accented characters above 127 do not count as negative and
  // hence blank.
  for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p) {
    if (*p > 32) return false;
  }
  return true;
}

// The pointer's current image differs from the one it was drawn with (animated pointers).
bool PointerFrameChanged() {
  MousePointer* p = gMousePointer;
  // Nothing to animate when the pointer is hidden, drags something, has no image, or is not drawn
  // by this program.
  if (!p || !gSoftwarePointer || p->hideCount > 0 || !p->bank || p->dragMode || p->shape < 0) return false;
  ImageEntry* entry = p->bank->GetEntry(p->shape);
  return entry && GetImageFrame(entry, 0, 0, gAnimTick) != GetImageFrame(entry, 0, 0, p->drawn.drawnTick);
}

void OutlineRect(const DirtyRect& r) {
  // Gives 16 to 31. As the counter moves by 2, the values run 16, 18 up to 30 and start over, so
  // successive outlines differ in shade.
  i32 v = (gOutlineCounter & 15) | 16;
  gOutlineCounter += 2;
  u32 colour = RgbToPixel(v, 4, v);
  i32 w = gScreen.width, h = gScreen.height;
  DrawLine(&gScreen, r.left, r.top, r.right, r.top, colour, 0, 0, 0, w, h, 0);
  DrawLine(&gScreen, r.right, r.top, r.right, r.bottom, colour, 0, 0, 0, w, h, 0);
  DrawLine(&gScreen, r.right, r.bottom, r.left, r.bottom, colour, 0, 0, 0, w, h, 0);
  DrawLine(&gScreen, r.left, r.bottom, r.left, r.top, colour, 0, 0, 0, w, h, 0);
}

// Whether the plain file name of a screenshot is already taken in the preferences folder.
bool PrefsFileExists(const char* name) {
  char path[4096];
  return JoinRootPath(path, sizeof path, GetSearchRoot(0), name) && access(path, F_OK) == 0;
}

// Text 10 filled with the three-digit number; "shot%03d.pcx" when that is no plain file name.
void ScreenshotName(i32 n, char* name, int size) {
  char number[8];
  snprintf(number, sizeof number, "%03d", n);
  FormatText(name, size, GetText(10), number);
  // The name comes from a language text, so one with a slash or ".." could lead out of the
  // preferences folder; an empty one would name no file.
  if (!name[0] || strchr(name, '/') || strstr(name, "..")) snprintf(name, static_cast<size_t>(size), "shot%03d.pcx", n);
}

}  // namespace

// ---- Dirty rectangles

const std::vector<DirtyRect>& GetDirtyRects() { return gDirty; }

// Edges are inclusive, so left == right is one column wide and only right < left is empty.
void InvalidateRect(i32 left, i32 top, i32 right, i32 bottom) {
  if (right < left || bottom < top) return;
  // UpdateScreen and the painters are walking gDirty now, and an insertion would invalidate their
  // iterators. The box is stored unclipped and comes back through this function when painting
  // ends.
  if (gPainting) {
    gDeferred.push_back({left, top, right, bottom});
    return;
  }
  if (right < 0 || bottom < 0 || left >= gScreen.width || top >= gScreen.height) return;
  DirtyRect r = {std::max(left, 0), std::max(top, 0), std::min(right, gScreen.width - 1),
                 std::min(bottom, gScreen.height - 1)};
  for (const DirtyRect& d : gDirty) {
    if (Contains(d, r)) return;
  }
  // The new box has to be at the front, because MergeDirtyRects compares only the head with the
  // others.
  gDirty.insert(gDirty.begin(), r);
  MergeDirtyRects();
}

void InvalidateScreen() { InvalidateRect(0, 0, gScreen.width - 1, gScreen.height - 1); }

void MarkMovedRect(i32 left, i32 top, i32 right, i32 bottom) {
  if (right < left || bottom < top || right < 0 || bottom < 0 || left >= gScreen.width || top >= gScreen.height)
    return;
  DirtyRect r = {std::max(left, 0), std::max(top, 0), std::min(right, gScreen.width - 1),
                 std::min(bottom, gScreen.height - 1)};
  // Overlapping boxes unite: presenting a pixel that did not change costs
  // only time, and the list stays short however often a view moves.
  for (size_t i = 0; i < gMoved.size();) {
    const DirtyRect& m = gMoved[i];
    if (m.right < r.left || m.left > r.right || m.bottom < r.top || m.top > r.bottom) {
      ++i;
      continue;
    }
    // The grown box may now touch boxes already passed over, so the scan starts again from the
    // first one.
    r = {std::min(r.left, m.left), std::min(r.top, m.top), std::max(r.right, m.right), std::max(r.bottom, m.bottom)};
    gMoved.erase(gMoved.begin() + static_cast<std::ptrdiff_t>(i));
    i = 0;
  }
  gMoved.push_back(r);
}

// Makes the head disjoint from every other box, which keeps the whole list disjoint provided the
// rest already was. It drops a contained box, trims one whose columns lie within the other's, or
// unites the two.
void MergeDirtyRects() {
  size_t i = 1;
  while (!gDirty.empty() && i < gDirty.size()) {
    DirtyRect& h = gDirty[0];
    DirtyRect& b = gDirty[i];
    if (h.right < b.left || h.left > b.right || h.bottom < b.top || h.top > b.bottom) {
      ++i;
      continue;
    }
    if (b.left >= h.left && b.right <= h.right) {
      if (b.bottom <= h.bottom && b.top >= h.top) {
        gDirty.erase(gDirty.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      // B sticks out above the head: with head rows 10..20 and B rows 5..15, B keeps rows 5..9.
      // The next test is the mirror case, where B rows 15..30 become 21..30.
      if (b.bottom <= h.bottom) {
        b.bottom = h.top - 1;
        ++i;
        continue;
      }
      if (b.top >= h.top) {
        b.top = h.bottom + 1;
        ++i;
        continue;
      }
    } else if (h.left >= b.left && h.right <= b.right) {
      if (h.bottom <= b.bottom && h.top >= b.top) {
        // The head lies inside B: B becomes the head and is compared again.
        DirtyRect moved = b;
        gDirty.erase(gDirty.begin() + static_cast<std::ptrdiff_t>(i));
        gDirty[0] = moved;
        i = 1;
        continue;
      }
      // Here the head is the narrower box and gives way: head rows 10..20 against B rows 15..30
      // leave the head with 10..14. Shrinking it cannot create an overlap with boxes already
      // compared.
      if (h.bottom <= b.bottom) {
        h.bottom = b.top - 1;
        ++i;
        continue;
      }
      if (h.top >= b.top) {
        h.top = b.bottom + 1;
        ++i;
        continue;
      }
    }
    // Overlaps that cannot be trimmed grow into the bounding box.
    DirtyRect u = {std::min(h.left, b.left), std::min(h.top, b.top), std::max(h.right, b.right),
                   std::max(h.bottom, b.bottom)};
    // The union can reach boxes that were disjoint from the old head, hence the restart at 1. Each
    // pass through here removes one box, so the loop ends.
    gDirty.erase(gDirty.begin() + static_cast<std::ptrdiff_t>(i));
    gDirty[0] = u;
    i = 1;
  }
}

// True only when a single dirty box holds the whole rectangle. An area covered by two boxes
// together gives false.
bool IsRectDirty(i32 left, i32 top, i32 right, i32 bottom) {
  DirtyRect r = {left, top, right, bottom};
  for (const DirtyRect& d : gDirty) {
    if (Contains(d, r)) return true;
  }
  return false;
}

void FreeDirtyLists() {
  gDirty.clear();
  gDeferred.clear();
  gMoved.clear();
  // A finished update has met the redraw request, so it is withdrawn along with the boxes.
  gRedrawPending[0] = 0;
}

// ---- Status line

int SetStatusText(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner) {
  if (gInFatalExit || gStatusLockCount > 0) return 0;
  if (!text) text = "";
  u32 now = PlatformTicks();
  if (gStatus.exists) {
    // A less important text waits until the current one expires; an equal or higher priority
    // replaces it at once.
    if (priority < gStatus.priority && After(gStatus.expiry, now)) return 0;
    // The text is already showing, so only its priority and hold time are renewed and nothing is
    // drawn.
    if (gStatus.text == text) {
      gStatus.priority = priority;
      gStatus.expiry = now + kStatusHoldMs;
      return 0;
    }
  }
  gStatus.exists = true;
  gStatus.text = text;
  gStatus.priority = priority;
  gStatus.owner = owner;
  // A blank text holds for just 1 ms, so that clearing the line does not keep out the next message
  // of lower priority.
  gStatus.expiry = now + static_cast<u32>(Blank(text) ? 1 : sticky ? kStatusStickyMs : kStatusHoldMs);
  if (!ShowStatusInTopWindow(gStatus.text.c_str())) return 0;
  // 1 tells the caller that the caption was set but the screen still has to be updated.
  if (defer) return 1;
  UpdateScreen(1, 0);
  return 0;
}

void ExpireStatusText(i32 owner) {
  // The text stays visible; only its protection ends, so the next text of any priority may replace
  // it.
  if (gStatus.exists && gStatus.owner == owner) gStatus.expiry = PlatformTicks() - 1;
}

void LockStatusText() {
  // Has to come before the count is raised, as SetStatusText refuses everything while locked.
  // Nested locks only count.
  if (gStatusLockCount == 0) SetStatusText("", 9999, 0, 0, 0);
  ++gStatusLockCount;
}

void UnlockStatusText() {
  if (gStatusLockCount > 0) --gStatusLockCount;
}

// ---- Centre message and diagnostic text

void SetCentreMessage(const char* text, i32 update, i32 timeoutMs) {
  if (!gStarted || gCentreGuard) return;
  gCentreGuard = 1;
  FreeText(&gCentreText);
  // Texts shorter than two characters, like null, remove the message, and the font is held only
  // while there is one.
  if (text && strlen(text) >= 2) {
    gCentreText = CopyText(text);
    if (!gCentreFont) gCentreFont = AcquireFont(10);
  } else {
    ReleaseFont(&gCentreFont);
  }
  InvalidateRect(kCentreLeft, kCentreTop, kCentreRight, kCentreBottom);
  if (update) UpdateScreen(1, 0);
  // The deadline is set after the update, so time spent painting does not shorten the display. A
  // timeout of 0 means no expiry.
  gCentreExpires = timeoutMs != 0;
  gCentreExpiry = PlatformTicks() + static_cast<u32>(timeoutMs);
  gCentreGuard = 0;
}

void SetDebugText(const char* text, i32 update) {
  if (!gStarted || gDebugGuard) return;
  gDebugGuard = 1;
  FreeText(&gDebugText);
  if (text && strlen(text) >= 2) gDebugText = CopyText(text);
  DirtyRect strip = DebugStrip();
  InvalidateRect(strip.left, strip.top, strip.right, strip.bottom);
  if (update) UpdateScreen(1, 0);
  gDebugGuard = 0;
}

void DrawTextOverlays() {
  i32 l, t, r, b;
  if (gCentreText) {
    // n counts from 1 through the visible dirty parts. The null window means that no window hides
    // the message, which is drawn after all of them.
    for (i32 n = 1; NextClipRect(kCentreLeft, kCentreTop, kCentreRight, kCentreBottom, &l, &t, &r, &b, n, nullptr); ++n) {
      DrawText(gCentreFont, &gScreen, gCentreText, kCentreLeft, kCentreTop, kCentreRight - kCentreLeft + 1,
               kCentreBottom - kCentreTop + 1, 1, 0, 0, 1, l, t, r, b, 0);
    }
  }
  if (gDebugText) {
    DirtyRect s = DebugStrip();
    for (i32 n = 1; NextClipRect(s.left, s.top, s.right, s.bottom, &l, &t, &r, &b, n, nullptr); ++n) {
      DrawText(gDebugFont, &gScreen, gDebugText, 4, s.top, gScreen.width - 8, s.bottom - s.top + 1, 1, 2, 4, 1, l,
               t, r, b, 0);
    }
  }
}

// ---- Screen updates

int UpdateScreen(i32 present, i32 markAll) {
  if (gIdleHook) gIdleHook();
  if (gInFatalExit || !gStarted) return 0;
  // Marked before the locks are tested, so a full repaint asked for while locked is kept for
  // later.
  if (markAll) InvalidateScreen();
  if (gScreenUpdateLock > 0 || gDisplayLock > 0 || gPainting) return 0;
  gPainting = 1;
  if (gCentreExpires && gCentreText && After(PlatformTicks(), gCentreExpiry)) {
    ++gScreenUpdateLock;
    // Since gPainting is set, the box of the removed message goes to gDeferred and is painted over
    // by the next update.
    SetCentreMessage(nullptr, 0, 0);
    --gScreenUpdateLock;
  }
  ++gPaintingDepth;
  if (!gDirty.empty()) {
    PaintBackdropDirty();
    PaintWindowsDirty();
  }
  DrawTextOverlays();
  if (present) {
    if (PointerFrameChanged()) {
      // Presented now: the pointer is drawn over the screen, never into it.
      const PointerDrawnState& d = gMousePointer->drawn;
      // With the flag down the box enters gDirty and is flushed just below; otherwise it would
      // wait in gDeferred for the next update.
      gPainting = 0;
      InvalidateRect(d.drawnLeft, d.drawnTop, d.drawnRight, d.drawnBottom);
      gPainting = 1;
    }
    if (gPaletteRefresh) {
      gPaletteRefresh = 0;
      ApplyScreenPalette(gPalette);
    }
    for (const DirtyRect& r : gDirty) {
      if (gGuiOptions && gGuiOptions->outlineDirtyRects) OutlineRect(r);
      FlushScreenRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
    }
    // These pixels are already right in gScreen, so they are copied to the display without
    // painting.
    for (const DirtyRect& r : gMoved) FlushScreenRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
  }
  std::vector<DirtyRect> deferred;
  // Taken out first because FreeDirtyLists empties gDeferred as well.
  deferred.swap(gDeferred);
  FreeDirtyLists();
  if (gIdleHook) gIdleHook();
  --gPaintingDepth;
  gPainting = 0;
  // Runs after gPainting is cleared, or InvalidateRect would put the boxes straight back into
  // gDeferred.
  for (const DirtyRect& r : deferred) InvalidateRect(r.left, r.top, r.right, r.bottom);
  return 0;
}

// Lists the boxes of what is painted after the control: frames of higher windows, later controls
// of its own window, and text overlays. True with an empty list means nothing covers it; false
// means the list cannot be relied on.
bool BoxesPaintedOver(const Control* control, std::vector<DirtyRect>* boxes) {
  boxes->clear();
  if (gPainting || !control->window) return false;
  if (gGuiOptions && (gGuiOptions->outlineDirtyRects || gGuiOptions->outlineWindowFrames)) return false;
  for (Window* w = control->window->next; w; w = w->next) {
    if (!w->shown) continue;
    const i32 left = w->rec.x + w->rec.frameX, top = w->rec.y + w->rec.frameY;
    boxes->push_back({left, top, left + w->rec.frameWidth - 1, top + w->rec.frameHeight - 1});
  }
  for (const Control* c = control->next; c; c = c->next) {
    if (c->removed || !c->IsShown()) continue;
    const i32 left = c->ScreenLeft(), top = c->ScreenTop();
    boxes->push_back({left, top, left + c->rec.width - 1, top + c->rec.height - 1});
  }
  if (gCentreText) boxes->push_back({kCentreLeft, kCentreTop, kCentreRight, kCentreBottom});
  if (gDebugText) boxes->push_back(DebugStrip());
  return true;
}

void RequestPaletteRefresh() {
  gPaletteRefresh = 1;
  InvalidateScreen();
}

void FlushPendingRedraw() {
  if (gPendingPointerShape >= 0 && gMousePointer) {
    i32 pending = gPendingPointerShape;
    // Cleared before the call, so a shape requested while SetShape runs is not lost.
    gPendingPointerShape = -1;
    gMousePointer->SetShape(pending);
  }
  if (gRedrawPending[0]) {
    if (gRedrawPending[1] && gStepForRedrawHook) {
      gStepForRedrawHook(0);
    } else {
      UpdateScreen(1, 0);
    }
  }
  gRedrawPending[1] = 0;
}

// ---- Screenshots

int SaveNumberedScreenshot() {
  if (!gScreen.pixels) return 1;
  char name[256];
  i32 start = gScreenshotCounter;
  i32 n = start % kScreenshotNumbers;
  gScreenshotCounter = start + 1;
  // Earlier shots are kept: numbers whose file exists are skipped, and only
  // when every number is taken is the first one written over.
  for (i32 i = 0; i < kScreenshotNumbers; ++i) {
    // Numbers wrap from 999 to 0. If the counter is 1 and files 1 and 2 exist, number 3 is used
    // and the counter becomes 4.
    i32 candidate = (start + i) % kScreenshotNumbers;
    ScreenshotName(candidate, name, sizeof name);
    if (!PrefsFileExists(name)) {
      n = candidate;
      gScreenshotCounter = start + i + 1;
      break;
    }
  }
  ScreenshotName(n, name, sizeof name);
  return WritePcxScreenshot(name, gScreen.pixels, 1, 0, 0, gScreen.width, gScreen.height);
}

// ---- Start and stop

void InitWindowManager() {
  // Starts nest: only the first one sets things up, and only the matching last
  // ShutdownWindowManager takes them down.
  if (gStartCount++ > 0) return;
  if (!gGuiOptions) ResetGuiOptions();
  EngineInit();
  gMousePointer = new MousePointer();
  gMousePointer->Init();
  gExitHook = ShutdownWindowManager;
  ResetControlIds();
  // Starts locked, so nothing is painted until the lock is lifted, as RunModal does when keepLock
  // is 0.
  gScreenUpdateLock = 1;
  gScreen.kind = SURF_RAW;
  gScreen.xOffset = gScreen.yOffset = 0;
  gDebugFont = AcquireFont(2);
  gScreenshotCounter = 1;
  gStarted = 1;
}

void ShutdownWindowManager() {
  if (gStartCount <= 0) return;
  if (--gStartCount > 0) return;
  if (gMousePointer) {
    gMousePointer->Shutdown();
    delete gMousePointer;
    gMousePointer = nullptr;
  }
  if (gStarted) {
    // Each close still runs UpdateScreen, which may draw the overlays, so texts, fonts and options
    // are released only after this.
    CloseAllWindows();
    FreeDirtyLists();
    gStatus = StatusEntry{};
    FreeText(&gDebugText);
    FreeText(&gCentreText);
    ReleaseFont(&gDebugFont);
    ReleaseFont(&gCentreFont);
    gCentreExpires = false;
    gStarted = 0;
    free(gGuiOptions);
    gGuiOptions = nullptr;
  }
  EngineShutdown();
}

// ---- The window list

namespace {

Control* gMainMapView = nullptr;  // the cached main map view

Window* TopWindow() {
  Window* w = gWindowList;
  while (w && w->next) w = w->next;
  return w;
}

bool InWindowList(const Window* window) {
  for (Window* w = gWindowList; w; w = w->next) {
    if (w == window) return true;
  }
  return false;
}

// Also accepts a window that is not in the list: the head changes only if it is this window. Its
// own links are cleared for the next ShowWindow.
void Unlink(Window* window) {
  if (window->prev) {
    window->prev->next = window->next;
  } else if (gWindowList == window) {
    gWindowList = window->next;
  }
  if (window->next) window->next->prev = window->prev;
  window->next = window->prev = nullptr;
}

// The frames of the shown windows from `first` upwards take their parts of
// the box away; true when one hides it wholly.
bool HiddenByWindowsFrom(Window* first, DirtyRect* r) {
  for (Window* w = first; w; w = w->next) {
    if (!w->shown) continue;
    i32 fl = w->rec.x + w->rec.frameX, ft = w->rec.y + w->rec.frameY;
    i32 fr = fl + w->rec.frameWidth - 1, fb = ft + w->rec.frameHeight - 1;
    bool columns = r->left >= fl && r->right <= fr;
    bool rows = r->top >= ft && r->bottom <= fb;
    if (columns && rows) return true;
    // The frame spans the box's full width, so a covered top or bottom edge can be cut off: box
    // rows 100..200 under frame rows 150..300 become 100..149. A frame across the middle leaves
    // the box whole, since the rest would be two pieces.
    if (columns) {
      if (r->top >= ft && r->top <= fb) {
        r->top = fb + 1;
      } else if (r->bottom >= ft && r->bottom <= fb) {
        r->bottom = ft - 1;
      }
    } else if (rows) {
      if (r->left >= fl && r->left <= fr) {
        r->left = fr + 1;
      } else if (r->right >= fl && r->right <= fr) {
        r->right = fl - 1;
      }
    }
  }
  return false;
}

bool HiddenByWindowsAbove(Window* window, DirtyRect* r) { return HiddenByWindowsFrom(window ? window->next : nullptr, r); }

bool ShowStatusInTopWindow(const char* text) {
  // The highest window with a status control gets the text, which need not be the top-most window.
  for (Window* w = TopWindow(); w; w = w->prev) {
    if (w->rec.statusControlId <= 0) continue;
    InputEvent msg = {};
    msg.type = MSG_SET_CAPTION;
    msg.id = w->rec.statusControlId;
    msg.a = reinterpret_cast<intptr_t>(text);
    DispatchGuiMessage(&msg);
    return true;
  }
  return false;
}

// What lies under every window (a closed box's place, the whole screen after
// a display change) is the backdrop, drawn again in each dirty part that no
// window's frame hides.
void PaintBackdropDirty() {
  for (const DirtyRect& d : gDirty) {
    DirtyRect part = d;
    if (!HiddenByWindowsFrom(gWindowList, &part)) DrawBackdrop(part.left, part.top, part.right, part.bottom);
  }
}

void PaintWindowsDirty() {
  for (Window* w = gWindowList; w; w = w->next) w->PaintDirty();
}

void CloseAllWindows() {
  while (Window* top = TopWindow()) CloseWindow(top);
}

// Every shown control of a type in the mask, in every window.
template <typename F>
void ForEachShownControl(i32 typeMask, F f) {
  // The next link is read after f returns, so f must not delete the control it is given.
  for (Window* w = gWindowList; w; w = w->next) {
    for (Control* c = w->firstControl; c; c = c->next) {
      if (!c->removed && (c->rec.type & typeMask) && c->IsShown()) f(c);
    }
  }
}

}  // namespace

bool IsWindowManagerRunning() { return gStarted != 0; }

bool NextClipRect(i32 left, i32 top, i32 right, i32 bottom, i32* outLeft, i32* outTop, i32* outRight,
                  i32* outBottom, i32 n, Window* window) {
  // Wholly hidden boxes are not counted, so callers raise n from 1 until false comes back. The
  // outputs are untouched on false. Each call rescans gDirty, which has to stay the same
  // throughout the loop.
  i32 count = 0;
  for (const DirtyRect& d : gDirty) {
    if (!RangesOverlap(left, right, d.left, d.right) || !RangesOverlap(top, bottom, d.top, d.bottom)) continue;
    DirtyRect part = {std::max(left, d.left), std::max(top, d.top), std::min(right, d.right),
                      std::min(bottom, d.bottom)};
    if (HiddenByWindowsAbove(window, &part)) continue;
    if (++count == n) {
      *outLeft = part.left;
      *outTop = part.top;
      *outRight = part.right;
      *outBottom = part.bottom;
      return true;
    }
  }
  return false;
}

void ShowWindow(Window* window, i32 layer, i32 show, i32 userValue) {
  if (!window) return;
  // A window shown again is moved to its new place rather than linked twice.
  if (InWindowList(window)) Unlink(window);
  window->SetLayer(layer, show, userValue);
  Window* below = nullptr;
  // Keeps the list sorted by layer. With layers 1, 1, 3 a new window of layer 1 or 2 goes below
  // the 3 and above both 1s.
  for (Window* w = gWindowList; w && w->layer <= window->layer; w = w->next) below = w;
  window->prev = below;
  window->next = below ? below->next : gWindowList;
  if (below) {
    below->next = window;
  } else {
    gWindowList = window;
  }
  if (window->next) window->next->prev = window;
}

void CloseWindow(Window* window) {
  if (window) {
    // The cached pointer has to go before DestroyControls deletes the control behind it. The
    // window object itself is not deleted here.
    if (gMainMapView && gMainMapView->window == window) gMainMapView = nullptr;
    window->DestroyControls(0);
    if (InWindowList(window)) Unlink(window);
  }
  UpdateScreen(1, 0);
}

Control* FindControl(i32 id) {
  // If several windows use the same id, the highest window's control is found.
  for (Window* w = TopWindow(); w; w = w->prev) {
    if (Control* c = w->FindControl(id)) return c;
  }
  return nullptr;
}

Control* FindMainMapView() {
  // The cached view is returned without another look at gMainMapViewId, so ForgetMainMapView must
  // be called before that control goes away.
  if (gMainMapView) return gMainMapView;
  for (Window* w = gWindowList; w; w = w->next) {
    for (Control* c = w->firstControl; c; c = c->next) {
      if (!c->removed && c->rec.type == CTRL_MAPVIEW && c->rec.id == gMainMapViewId) return gMainMapView = c;
    }
  }
  return nullptr;
}

void ForgetMainMapView(const Control* control) {
  if (gMainMapView == control) gMainMapView = nullptr;
}

void RepaintAllWindows() {
  if (gIdleHook) gIdleHook();
  ++gPaintingDepth;
  for (Window* w = gWindowList; w; w = w->next) w->Paint();
  --gPaintingDepth;
  if (gIdleHook) gIdleHook();
}

Viewport* GetMainMapViewState() {
  MapView* view = dynamic_cast<MapView*>(FindMainMapView());
  return view ? &view->view : nullptr;
}

// Marks nothing: it returns 1 when the whole main map view already lies within one dirty box,
// otherwise 0, also when there is no view.
i32 InvalidateMapViewRect() {
  Control* c = FindMainMapView();
  if (!c) return 0;
  const i32 left = c->ScreenLeft(), top = c->ScreenTop();
  return IsRectDirty(left, top, left + c->rec.width - 1, top + c->rec.height - 1) ? 1 : 0;
}

void RedrawMapViews() { RedrawControlsOfType(CTRL_MAPVIEW, -1, 0, 0, 0); }

// Map views render the cell rectangle (left -1: the whole view); other
// controls are repainted whole.
void RedrawControlsOfType(i32 typeMask, i32 left, i32 top, i32 right, i32 bottom) {
  ForEachShownControl(typeMask, [=](Control* c) {
    if (MapView* view = dynamic_cast<MapView*>(c)) {
      view->RenderRect(left, top, right, bottom);
    } else {
      c->Invalidate();
    }
  });
}

// ---- Modal loops

namespace {

bool StartsAPress(i32 type) { return type == MSG_KEYDOWN || type == MSG_LBUTTONDOWN || type == MSG_RBUTTONDOWN; }

}  // namespace

// Runs until a message becomes MSG_END_MODAL, whose id is the result, or the timeout passes, which
// gives 0. The window is shown but not closed here.
int RunModal(Window* window, ModalProc procedure, i32 userValue, i32 editFieldId, i32 keepLock, i32 timeoutMs) {
  u32 start = PlatformTicks();
  ++gModalDepth;
  i32 savedLock = gScreenUpdateLock;
  if (!keepLock) gScreenUpdateLock = 0;
  // The address alone is not enough: a handler may delete the window and a new one may take its
  // place in memory.
  u32 serial = window ? window->serial : 0;
  if (window) {
    ShowWindow(window, 1, 1, userValue);
    UpdateScreen(1, 0);
  }
  bool timing = timeoutMs > 0;
  i32 result = 0;
  for (;;) {
    PumpInput();
    InputEvent msg = {};
    if (!editFieldId) GetGuiMessage(&msg);
    i32 arrived = msg.type;
    bool ended = false;
    // A handler may rewrite the message into another one, which is then routed again. The loop
    // stops when the message is consumed or a pass leaves it unchanged.
    for (;;) {
      InputEvent before = msg;
      i32 routed = 1;
      if (editFieldId) {
        Control* field = FindControl(editFieldId);
        editFieldId = 0;
        // An id that names no control ends the dialog as a cancel would.
        if (field) {
          if (timing) {
            field->rec.style = field->rec.style | CTRL_STYLE_MODAL_TIMEOUT;
          } else {
            field->rec.style = field->rec.style & ~static_cast<u32>(CTRL_STYLE_MODAL_TIMEOUT);
          }
          if (field->rec.type == CTRL_EDITFIELD) static_cast<EditField*>(field)->Activate(&msg);
        }
        // Whatever Activate left in the message is dropped, so an edit field dialog ends after
        // this one pass with result 0.
        msg = InputEvent{};
        msg.type = MSG_END_MODAL;
      } else {
        // The capturing control is asked first; the window sees the message only if that control
        // does not consume it.
        if (gCaptureControl && !gCaptureControl->removed) routed = gCaptureControl->HandleMessage(&msg);
        if (routed) {
          bool alive = window && Window::IsAlive(window, serial);
          routed = alive ? window->Route(&msg) : DispatchGuiMessage(&msg);
        }
      }
      if (msg.type == MSG_END_MODAL) {
        ended = true;
        break;
      }
      if (routed == 0 || memcmp(&before, &msg, sizeof msg) == 0) break;
    }
    // The first key or button press switches the timeout off for the rest of the dialog. The type
    // as fetched is tested, because routing may have changed it.
    if (StartsAPress(arrived)) timing = false;
    if (ended) {
      result = msg.id;
      break;
    }
    FlushPendingRedraw();
    if (msg.type == MSG_SYSTEM) {
      DispatchMessage(&msg);
    } else if (procedure) {
      procedure(window, &msg);
    }
    if (msg.type == MSG_END_MODAL) {
      result = msg.id;
      break;
    }
    if (timing && After(PlatformTicks(), start + static_cast<u32>(timeoutMs))) {
      result = 0;
      break;
    }
    // Tab belongs to the modal window (the year-end book turns pages with it), not the chat prompt.
    const bool tab = msg.type == MSG_KEYDOWN && msg.a == KEY_TAB;
    if (gGuiHooks.handleHotKey && !tab) gGuiHooks.handleHotKey(&msg);
    if (gIdleHook) gIdleHook();
  }
  --gModalDepth;
  // Puts back the caller's lock, so a dialog opened while the screen was locked leaves it locked
  // again.
  if (!keepLock) gScreenUpdateLock = savedLock;
  return result;
}
