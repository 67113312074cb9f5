// The credits: the pages of "credits2.lng" rise from the screen's bottom edge
// in the full-screen window "credits.win", one page after the other, one
// pixel per 24 ms.
//
// ShowCredits reads the text whole, cuts it into pages at "[pagebreak]",
// measures the current page with font 4 for a width of 500 and runs the
// modal loop. Every message of the loop runs the frame step; the idle
// messages advance the scroll position by the time passed and start the next
// page once the current one has left the top edge. A key or a click moves
// the page 600 pixels on; Escape, or the end of the last page, ends it.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;

enum : i32 {
  CREDITS_PAGE_CONTROL = 4501,
  CREDITS_MAX_PAGES = 40,
  CREDITS_FONT = 4,
  CREDITS_WRAP_WIDTH = 500,
  CREDITS_MS_PER_PIXEL = 24,
  CREDITS_SKIP_PIXELS = 600,
  CREDITS_FIRST_SCROLL = 100,  // the first page starts this far above the bottom edge
};

// The scroller while the credits run.
struct CreditsScroller {
  char* text;                          // the whole file, pages ended by NULs
  i32 pageStarts[CREDITS_MAX_PAGES];   // offsets into text
  i32 pageCount;
  i32 page;                            // 0..pageCount - 1
  f32 scroll;                          // the page's top edge lies at 768 - scroll
  u32 timeBase;                        // PlatformTicks of the last step
  i32 pageHeight, pageWidth;           // measured for the wrapping width
};
extern CreditsScroller gCredits;

// Cuts text in place into at most 40 pages and writes their starts; the
// number of pages (at least 1). A page ends where a marker begins; the next
// one begins after the marker, one CR and one LF when they follow. A marker
// among the last 15 bytes only ends the last page; the 40th page runs to the
// end of the text.
i32 CutCreditsPages(char* text, i32* starts);

// Runs the credits until they end.
void ShowCredits();
// The modal loop's message callback.
int ScrollCredits(Window* window, InputEvent* msg);
// Draw callback of control 4501: the current page, centred in the control's
// width, its top edge at y + 768 - scroll.
void DrawCreditsPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
