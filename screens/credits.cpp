// The credits: see credits.h.
#include "screens/credits.h"

#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/platform.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"

// Scrolls a text through a modal window, with gCredits as the only link between the loop and the
// drawing. ShowCredits fills it before the window opens; ScrollCredits then moves the position and
// the page, and DrawCreditsPage only reads them. Text and font have to outlive the window, because
// its draw callback uses both.
CreditsScroller gCredits = {};

namespace {

constexpr i32 kScreenWidth = 1024;
constexpr i32 kScreenHeight = 768;
constexpr i32 kTextColourWhite = 0;
constexpr i32 kAlignTop = 1;
constexpr i32 kKeyEscape = 27;
constexpr char kMarker[] = "[pagebreak]";
constexpr i32 kMarkerLength = sizeof kMarker - 1;
// A marker that begins this close to the end starts no page.
constexpr i32 kTailWithoutPage = 15;

Font* gCreditsFont = nullptr;

// Needs the font and a valid page, and must run again after each page change: the centring, the
// repainted band and the end of the page all rest on these sizes.
void MeasurePage() {
  i32 widest = 0;
  gCredits.pageHeight =
      MeasureTextHeight(gCreditsFont, gCredits.text + gCredits.pageStarts[gCredits.page], CREDITS_WRAP_WIDTH, &widest);
  gCredits.pageWidth = widest;
}

}  // namespace

i32 CutCreditsPages(char* text, i32* starts) {
  // Taken before any NUL is written, as strlen would afterwards stop at the first page.
  const i32 length = static_cast<i32>(strlen(text));
  i32 count = 1;
  starts[0] = 0;
  char* from = text;
  while (count < CREDITS_MAX_PAGES) {
    char* marker = strstr(from, kMarker);
    if (!marker) break;
    *marker = '\0';
    const i32 at = static_cast<i32>(marker - text);
    // In a text of 100 bytes a marker at 84 still starts a page, one at 85 does not. The margin
    // also keeps the next start inside the text: at most length - 16 + 11 + 2.
    if (at >= length - kTailWithoutPage) break;
    i32 next = at + kMarkerLength;
    if (text[next] == '\r') ++next;
    if (text[next] == '\n') ++next;
    starts[count++] = next;
    from = text + next;
  }
  return count;
}

void ShowCredits() {
  gCredits = CreditsScroller{};
  gCredits.scroll = static_cast<f32>(CREDITS_FIRST_SCROLL);
  const int slot = OpenFileSlot("credits2.lng", SLOT_WHOLE_FILE, 200000, 1);
  const int size = GetFileSlotSize(slot);
  gCredits.text = static_cast<char*>(malloc(static_cast<size_t>(size) + 1));
  if (!gCredits.text) abort();
  ReadFileSlot(slot, gCredits.text, size);
  gCredits.text[size] = '\0';
  CloseFileSlot(slot, 1);
  gCredits.pageCount = CutCreditsPages(gCredits.text, gCredits.pageStarts);
  gCreditsFont = AcquireFont(CREDITS_FONT);
  MeasurePage();
  Window* window = new Window(0, 0, "credits.win");
  window->Send(MSG_SET_CALLBACK, CREDITS_PAGE_CONTROL, reinterpret_cast<intptr_t>(&DrawCreditsPage), 0);
  // Set just before the loop, so that loading time does not count as scrolling.
  gCredits.timeBase = PlatformTicks();
  RunModal(window, ScrollCredits, 1, 0, 0, 0);
  CloseWindow(window);
  delete window;
  // Only after the window is gone, since drawing needs the font.
  ReleaseResource(gCreditsFont);
  gCreditsFont = nullptr;
  free(gCredits.text);
  gCredits.text = nullptr;
}

int ScrollCredits(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  switch (msg->type) {
    case MSG_NONE:
    case MSG_MOUSEMOVE: {
      // The band from just above the page's top edge to the bottom edge covers
      // where the page was drawn last.
      const i32 left = (kScreenWidth - gCredits.pageWidth) / 2;
      InvalidateRect(left - 1, static_cast<i32>(kScreenHeight - gCredits.scroll - 5), left + gCredits.pageWidth,
                     kScreenHeight - 1);
      const u32 now = PlatformTicks();
      // The unsigned difference stays right when the tick counter wraps. Fractions are kept: 12 ms
      // add half a pixel.
      const f64 pixels = (now - gCredits.timeBase) / static_cast<f64>(CREDITS_MS_PER_PIXEL);
      gCredits.scroll = static_cast<f32>(gCredits.scroll + pixels);
      gCredits.timeBase = now;
      // The page's bottom edge has then passed the top of the screen: a page 300 high ends beyond
      // 1068.
      if (gCredits.scroll > gCredits.pageHeight + kScreenHeight) {
        if (gCredits.page + 1 >= gCredits.pageCount) {
          *msg = InputEvent{};
          msg->type = MSG_END_MODAL;
          msg->id = CREDITS_PAGE_CONTROL;
          break;
        }
        ++gCredits.page;
        // Later pages start right at the bottom edge, and any surplus from a skip is dropped.
        gCredits.scroll = 0;
        gCredits.timeBase = now;
        MeasurePage();
        UpdateScreen(1, 1);
      }
      break;
    }
    case MSG_KEYDOWN:
      if (msg->a == kKeyEscape) {
        *msg = InputEvent{};
        msg->type = MSG_END_MODAL;
        msg->id = CREDITS_PAGE_CONTROL;
        break;
      }
      // Only moves the position; the next idle message decides whether the page has ended.
      gCredits.scroll += static_cast<f32>(CREDITS_SKIP_PIXELS);
      break;
    case MSG_COMMAND:
      gCredits.scroll += static_cast<f32>(CREDITS_SKIP_PIXELS);
      break;
    default:
      break;
  }
  return 0;
}

void DrawCreditsPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  if (!gCredits.text || !gCreditsFont) return;
  const i32 left = x + (width - gCredits.pageWidth) / 2;
  // May lie outside the control, so the text is clipped to the control's rectangle. A scroll of
  // 100 with y = 0 gives 668.
  const i32 top = static_cast<i32>(y + kScreenHeight - gCredits.scroll);
  DrawText(gCreditsFont, &gScreen, gCredits.text + gCredits.pageStarts[gCredits.page], left, top, gCredits.pageWidth,
           gCredits.pageHeight, kTextColourWhite, TEXT_CENTRE, kAlignTop, 1, x, y, x + width - 1, y + height - 1, 0);
}
