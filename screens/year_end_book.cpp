// The year-end book: see year_end_book.h.
#include "screens/year_end_book.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/chart.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/screen_services.h"
#include "screens/year_end_report.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

// Tab i stands at the page's left edge of the book when its page is open,
// and steps out to the right the further it lies from it.
const YearEndTabPlace gYearEndTabTable[YEAR_END_PAGES][YEAR_END_TABS] = {
    {{490, 48}, {491, 140}, {492, 232}, {493, 324}},
    {{488, 47}, {489, 139}, {490, 231}, {491, 323}},
    {{491, 49}, {488, 138}, {489, 230}, {490, 322}},
    {{490, 48}, {491, 140}, {488, 229}, {489, 321}},
    {{489, 47}, {490, 139}, {491, 228}, {488, 320}},
};

namespace {

// TEXT_ values are numbers handed to GetText, SOUND_ values index gSoundTable, and BANK_ values
// name shared image banks.
enum : i32 {
  SOUND_PAGE_TURN = 12,  // "paget61m.raw"
  SOUND_TAB_TURN = 13,   // "page261m.raw"
  SOUND_BOOK = 89,       // "book_61m.raw"
  SOUND_VOLUME = 100,
  BANK_LOGO_56 = 11,
  BANK_LOGO_14 = 12,
  BANK_PORTRAIT_14 = 14,
  PALETTE_SLOT = 16,
  LAYERS = 3,
  INK = 3,
  COVER_INK = 8,
  LABEL_INK = 3,
  KEY_ESC = 27,
  LABEL_DOWN = 1,  // DrawTextRotated: downward, letter tops to the right
  BOX_STYLE_OK = 1,
  // Even, so OR-ing in the page's low bit selects frame 6 or 7.
  EDGE_FIRST_FRAME = 6,
  SHADE_DARKER = 1,
  CHART_HEIGHT = 128,
  ROW_PITCH = 40,
  BUTTON_WIDTH = 100,
  BUTTON_HEIGHT = 19,
  TEXT_NO_REPORT = 389,
  TEXT_SPEED_UNIT = 203,  // "%1 mph"
  TEXT_ECONOMY_STATES = 1215,
  TEXT_DAY_COVER = 3391,
  TEXT_YEAR_COVER = 170,
};

// Label i belongs to the tab that opens page i + 1; page 0, the cover, has no tab.
constexpr i32 kTabLabels[YEAR_END_TABS] = {1388, 3028, 1389, 1390};
// Acquired when the book opens and released when it closes by loops over this same list, so a bank
// added here stays balanced.
constexpr i32 kBookBanks[] = {BANK_LOGO_56, BANK_LOGO_14, BANK_PORTRAIT_14};

// The state of the single book. The page setters test window, while the drawing and re-entry
// checks test open; closing resets the whole struct to these defaults.
struct Book {
  bool open = false;
  i32 page = 0;
  i32 subPage = 0;
  Window* window = nullptr;
  Font* font = nullptr;  // the cover's
};
Book gBook;

// Handed over as a function, so the tab button code can ask for the current window; the result is
// null once the book has closed.
Window* BookWindow() { return gBook.window; }

void Play(i32 sound) { PlaySound(&gSoundTable[sound], 0, SOUND_VOLUME, 0, 0); }

// Decodes the report from the game state on each call and returns a copy, so nothing here has to
// be refreshed when the stored report changes.
YearEndReport StoredReport() { return ReadYearEndReport(gGameState.YearEndReport); }

// A saved report's counts were checked on loading; a built one holds its own.
i32 Companies(const YearEndReport& r) {
  // The clamp bounds the loops that index the ranking arrays, whatever number the report holds.
  return std::clamp(static_cast<i32>(r.companyCount), 0, i32{MAX_ACTIVE_COMPANIES});
}
i32 Players(const YearEndReport& r) { return std::clamp(static_cast<i32>(r.playerCount), 0, i32{MAX_ACTIVE_PLAYERS}); }
// The chart reads RankRow::values up to index years - 1, so YEAR_END_MAX_YEARS must not exceed
// YEAR_END_HISTORY_YEARS.
i32 Years(const YearEndReport& r) { return std::clamp(static_cast<i32>(r.years), 0, i32{YEAR_END_MAX_YEARS}); }

// The length is bounded by the array, because a text that fills it completely has no terminator.
std::string EventText(const YearEndReport& r) { return std::string(r.eventText, strnlen(r.eventText, sizeof r.eventText)); }

// The page being drawn: its screen rectangle, which clips everything.
struct Page {
  // Right and Bottom are inclusive: x = 10 with width = 100 gives Right() = 109.
  i32 x, y, width, height;
  i32 Right() const { return x + width - 1; }
  i32 Bottom() const { return y + height - 1; }
};

// Left and right clipping come from the page, but the caller gives the top and bottom, which lets
// the events page show a narrower band of a long text.
void Write(const Page& page, Font* font, const std::string& text, i32 x, i32 y, i32 width, i32 height, i32 colour,
           i32 justification, i32 verticalAlign, i32 clipTop, i32 clipBottom) {
  DrawText(font, &gScreen, text.c_str(), x, y, width, height, colour, justification, verticalAlign, 1, page.x,
           clipTop, page.Right(), clipBottom, 0);
}

void Write(const Page& page, const std::string& text, i32 x, i32 y, i32 width, i32 height) {
  Write(page, gReportFont, text, x, y, width, height, INK, TEXT_LEFT, TEXT_VALIGN_TOP, page.y, page.Bottom());
}

void Title(const Page& page, const char* text) { Write(page, text, page.x + 47, page.y + 14, page.width - 95, 25); }

// Entry n of a shared bank centred in a box, clipped to the page.
void DrawCentred(const Page& page, i32 bank, i32 n, i32 x, i32 y, i32 width, i32 height) {
  DrawSharedEntryCentred(bank, n, x, y, width, height, page.x, page.y, page.Right(), page.Bottom());
}

std::string Money(f64 value) { return MoneyText(value, MONEY_WHOLE); }
constexpr f64 kThousand = 1000.0;
// Cuts toward zero to whole thousands rather than rounding: 1,234,567 becomes 1,234,000 and 999
// becomes 0.
std::string Thousands(f64 value) { return Money(std::trunc(value / kThousand) * kThousand); }

std::string NameOf(const char* name, size_t size) { return std::string(name, strnlen(name, size)); }

// A manager table row's name; empty for a row outside the table.
const char* ManagerName(i32 row) {
  if (row < 0 || row >= MANAGER_ROWS) return "";
  const ManagerRow& manager = gManagers[row];
  return GetText(manager.nameText);
}

std::string Pair(const char* format, const std::string& left, const std::string& right) {
  return FillText(format, left, right);
}

// One row of a ranking: who it is and this year's value first.
struct RankRow {
  bool local;
  i32 bank, picture;
  std::string name;
  // Index 0 is printed in the row; the chart uses the first `years` entries.
  f64 values[YEAR_END_HISTORY_YEARS];  // [k]: year - k
  i32 slot;  // the row's place on the sub-page, which gives its colour
};

// Rows at Y = y + 74 + 40i with their pictures, names and values; with a
// chart (more than one year) a colour box per row and the chart below.
void DrawRankingRows(const Page& page, const std::vector<RankRow>& rows, i32 years) {
  // One year gives a single point, which makes no line, so both the chart and the colour boxes are
  // left out.
  const bool chart = years > 1;
  for (const RankRow& row : rows) {
    // Slot 0 starts at page.y + 74 and slot 5 at page.y + 274, which leaves six rows clear of the
    // chart at page.y + 335.
    const i32 top = page.y + 74 + ROW_PITCH * row.slot;
    // Shades the local player's or company's row before its picture and text are drawn, so that
    // they stay unshaded on top. Without shade tables the row is drawn plain. With a chart the
    // band reaches 6 pixels further right, to take in the colour box.
    if (row.local && gShadeTables && gShadeTables[SHADE_DARKER]) {
      // The band would start 4 pixels left of the page, which clips it.
      const i32 right = std::min(chart ? page.x + page.width - 21 : page.x + page.width - 27, page.Right());
      // RemapRect gets no clip rectangle, so the corners are limited to the page here.
      RemapRect(&gScreen, gShadeTables[SHADE_DARKER], page.x, std::max(top - 7, page.y), right,
                std::min(top + 30, page.Bottom()));
    }
    DrawCentred(page, row.bank, row.picture, page.x - 1, top - 9, 44, 44);
    // One string carries the name aligned left and the value aligned right on the same line. The
    // box ends 40 pixels before the page's right edge, short of the colour box, which starts at
    // 32.
    Write(page, Pair("{[HJL]%s}{[HJR]%s}", row.name, Thousands(row.values[0])), page.x + 48, top + 1,
          page.width - 88, 20);
    if (chart)
      FillRect(&gScreen, page.x + page.width - 32, top + 7, 6, 6, ChartSeriesColour(row.slot), 1, page.x, page.y,
               page.width, page.height);
  }
  if (!chart || rows.empty()) return;
  // The series hold raw pointers into these inner vectors, so they must stay alive and unchanged
  // until DrawChart returns.
  std::vector<std::vector<f32>> values;
  std::vector<ChartSeries> series;
  values.reserve(rows.size());
  for (const RankRow& row : rows) {
    std::vector<f32> oldestFirst;
    // Turns the order round, as values[0] is the newest year and the chart starts with the oldest:
    // three years are pushed as values[2], values[1], values[0].
    for (i32 k = years - 1; k >= 0; --k) oldestFirst.push_back(static_cast<f32>(row.values[k]));
    values.push_back(oldestFirst);
    series.push_back({years, ChartSeriesColour(row.slot), 0, CHART_AXIS_LEFT, values.back().data()});
  }
  // The axis starts `years` before the current year. In 1853 with three years it starts at 1850,
  // and the newest point falls on 1852, the last completed year.
  DrawChart(&gScreen, page.x + 8, page.y + 335, page.width - 40, CHART_HEIGHT, static_cast<i32>(series.size()),
            series.data(), gReportFont, "00000", "", gGameState.Date.year - years, 1, years, 0.0f, CHART_FORMAT_MONEY,
            -1);
}

// Places first .. first + 5 of `count` (fewer at the end).
i32 RowsFrom(i32 first, i32 count) { return std::min(first + YEAR_END_RANKING_ROWS - 1, count - 1) - first + 1; }

// Invalidates the control's area both before and after the move, so the place it leaves is
// repainted as well as the place it reaches. The window must exist; a missing control is ignored.
void MoveTab(i32 id, i32 x, i32 y) {
  Control* control = gBook.window->FindControl(id);
  if (!control) return;
  control->InvalidateArea();
  gBook.window->Send(MSG_MOVE_TO, id, x, y);
  control->InvalidateArea();
}

// Rewrites the message in place into the end of the modal loop with result 0. The window itself is
// torn down by ShowYearEndReport once RunModal returns.
int Close(InputEvent* msg) {
  msg->type = MSG_END_MODAL;
  msg->id = 0;
  return 0;
}

}  // namespace

bool IsYearEndBookOpen() { return gBook.open; }
// 0 is also the cover's page number, so a caller that must tell a closed book from the cover has
// to ask IsYearEndBookOpen.
i32 YearEndPage() { return gBook.open ? gBook.page : 0; }
i32 YearEndSubPage() { return gBook.open ? gBook.subPage : 0; }

// Runs the book modally and returns after it has closed. A call while it is already open does
// nothing.
void ShowYearEndReport() {
  if (gBook.open) return;
  const YearEndReport report = StoredReport();
  // In the starting year no year has been completed yet, so the player gets a message instead of a
  // book.
  if (!report.valid || gGameState.Date.year == gGameState.StartDate.year) {
    MessageBox(GetText(TEXT_NO_REPORT), BOX_STYLE_OK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return;
  }
  gBook.open = true;
  // Both counters are raised while the book is built and lowered before the opening sound is
  // played. An early return added in between would leave them raised for the rest of the game.
  ++gQuietCount;
  ++gScreenUpdateLock;
  // The font and banks must be held before the first page is drawn, and are released after the
  // window is gone.
  gBook.font = AcquireFont(YEAR_END_FONT);
  for (i32 bank : kBookBanks) AcquireSharedImageBank(bank);
  gBook.window = new Window(YEAR_END_WINDOW_X, YEAR_END_WINDOW_Y, "yearend.win");
  SetTabButtonTarget(TAB_CONTEXT_YEAR_END, BookWindow, OnYearEndTextButtonHover);
  gHoveredTabButton = -1;
  gBook.window->Send(MSG_SET_CALLBACK, YEAR_END_PAGE, reinterpret_cast<intptr_t>(&DrawYearEndPage), 0);
  for (i32 i = 0; i < YEAR_END_TABS; ++i)
    gBook.window->Send(MSG_SET_CALLBACK, YEAR_END_FIRST_LABEL + i, reinterpret_cast<intptr_t>(&DrawYearEndTabLabel),
                       0);
  // A new Book already stands at page 0, so without force this call would return early and leave
  // the tabs, header and page edge unset.
  SetYearEndPage(YEAR_END_COVER, 1);
  --gScreenUpdateLock;
  --gQuietCount;
  Play(SOUND_BOOK);
  // A timeout is passed when the preference lets the clock run under dialogs; otherwise, or
  // without preferences, it is 0.
  const bool timed = gPreferences && gPreferences->clockRunsUnderDialogs;
  RunModal(gBook.window, HandleYearEndBook, 1, 0, 0, timed ? YEAR_END_TIMEOUT_MS : 0);
  // The window goes first, because its callbacks draw with the font and banks released below.
  // gBook is reset after that, so `open` blocks a second book during the whole teardown.
  CloseWindow(gBook.window);
  delete gBook.window;
  gBook.window = nullptr;
  for (i32 bank : kBookBanks) ReleaseSharedImageBank(bank);
  ReleaseResource(gBook.font);
  gBook = Book{};
  gHoveredTabButton = -1;
}

// Brings header, sub-page, page edge, leaf and tabs into line with the new page. A page out of
// range is ignored, as is the current page unless force is set.
void SetYearEndPage(i32 page, i32 force) {
  if (!gBook.window || page < 0 || page >= YEAR_END_PAGES) return;
  if (page == gBook.page && !force) return;
  Play(SOUND_TAB_TURN);
  ++gQuietCount;
  ++gScreenUpdateLock;
  // Must be set before SetYearEndSubPage, which counts the sub-pages of gBook.page and redraws
  // that page.
  gBook.page = page;
  gBook.window->Send(MSG_SET_FRAME, YEAR_END_HEADER, page, 0);
  // A new page shows from its first sub-page even when the old one was on its first too.
  SetYearEndSubPage(0, 1);
  gBook.window->Send(MSG_SET_FRAME, YEAR_END_EDGE, (page & 1) | EDGE_FIRST_FRAME, 0);
  // The leaf is hidden on the cover and shown on the other pages. Its area is invalidated in both
  // cases, so that hiding it also repaints what lay beneath.
  gBook.window->Send(page != YEAR_END_COVER ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, YEAR_END_LEAF, CTRLF_SHOWN, 0);
  if (Control* leaf = gBook.window->FindControl(YEAR_END_LEAF)) leaf->InvalidateArea();
  // A tab's label and its button are separate controls at the same place, so they have to move
  // together.
  for (i32 i = 0; i < YEAR_END_TABS; ++i) {
    const YearEndTabPlace& at = gYearEndTabTable[page][i];
    MoveTab(YEAR_END_FIRST_LABEL + i, at.x, at.y);
    MoveTab(YEAR_END_FIRST_TAB + i, at.x, at.y);
  }
  --gScreenUpdateLock;
  --gQuietCount;
  // SetYearEndSubPage also updates the screen, but at that point the lock is still raised here;
  // this update comes after it is lowered.
  UpdateScreen(1, 0);
}

// Limits the request to the page's sub-pages. Stepping past either end therefore lands on the
// current one and returns without a sound or redraw.
void SetYearEndSubPage(i32 subPage, i32 force) {
  if (!gBook.window) return;
  const i32 count = CountYearEndSubPages(StoredReport(), gBook.page);
  subPage = std::clamp(subPage, 0, count - 1);
  if (subPage == gBook.subPage && !force) return;
  Play(SOUND_PAGE_TURN);
  gBook.subPage = subPage;
  // Removes the old buttons before the redraw, which draws just those the new sub-page needs;
  // otherwise a Next button could linger on the last one.
  ClearYearEndPageControls();
  gBook.window->Send(MSG_REDRAW, YEAR_END_PAGE, 0, 0);
  UpdateScreen(1, 0);
}

// The result is at least 1, which SetYearEndSubPage relies on for its clamp to 0 .. count - 1.
i32 CountYearEndSubPages(const YearEndReport& report, i32 page) {
  switch (page) {
    case YEAR_END_EVENTS_PAGE: {
      const std::string text = EventText(report);
      const i32 height = MeasureTextHeight(gReportFont, text.c_str(), YEAR_END_EVENT_MEASURE_WIDTH, nullptr);
      // With a page height of H, a text up to H - 2 pixels high gives one sub-page and H - 1 gives
      // two.
      return (height + 1) / YEAR_END_EVENT_PAGE_HEIGHT + 1;
    }
    case YEAR_END_COMPANY_RANKING: {
      // No company is one page that says so, not a run of pages per list.
      const i32 companies = Companies(report);
      // Two lists follow one another, each starting on its own sub-page: 6 companies give 2
      // sub-pages, 7 give 4.
      return companies == 0 ? 1 : 2 * ((companies - 1) / YEAR_END_RANKING_ROWS) + 2;
    }
    case YEAR_END_PLAYER_RANKING:
      // No players still count as one sub-page; 6 players give 1 and 7 give 2.
      return (std::max(Players(report), 1) - 1) / YEAR_END_RANKING_ROWS + 1;
    default:
      return 1;
  }
}

void ClearYearEndPageControls() {
  if (!gBook.window) return;
  gBook.window->RemoveControls(YEAR_END_NEXT, YEAR_END_PAGE_CONTROLS_LAST, nullptr);
  // The highlighted button went with them; its leaving is never reported.
  if (gHoveredTabButton >= YEAR_END_NEXT && gHoveredTabButton <= YEAR_END_PAGE_CONTROLS_LAST) gHoveredTabButton = -1;
}

// Returns 0 for input it has acted on and 1 for the rest. The game step hook runs first on each
// message, so the game can advance while the book is open.
int HandleYearEndBook(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  switch (msg->type) {
    case MSG_KEYDOWN: {
      const intptr_t key = msg->a;
      if (key == KEY_TAB || key == KEY_RETURN || key == ' ') {
        // In a static world the keys skip the company page and rankings: they go from another page
        // straight to the events, and close the book from there. Otherwise they turn one page at a
        // time and close after the player ranking.
        if (gScenarioSettings.staticWorld) {
          if (gBook.page == YEAR_END_EVENTS_PAGE) return Close(msg);
          SetYearEndPage(YEAR_END_EVENTS_PAGE, 0);
          return 0;
        }
        if (gBook.page >= YEAR_END_PLAYER_RANKING) return Close(msg);
        SetYearEndPage(gBook.page + 1, 0);
        return 0;
      }
      if (key == KEY_ESC) return Close(msg);
      return 1;
    }
    case MSG_COMMAND:
      if (msg->id == YEAR_END_CLOSE) return Close(msg);
      // The tabs arrive as commands, whereas the Next and Previous buttons below arrive as clicks.
      // Tab 0 opens page 1.
      if (msg->id >= YEAR_END_FIRST_TAB && msg->id < YEAR_END_FIRST_TAB + YEAR_END_TABS) {
        SetYearEndPage(msg->id - YEAR_END_FIRST_TAB + 1, 0);
        return 0;
      }
      return 1;
    case MSG_CLICK:
      if (msg->id == YEAR_END_NEXT || msg->id == YEAR_END_PREVIOUS) {
        // No range check is needed here, since SetYearEndSubPage clamps the result.
        SetYearEndSubPage(gBook.subPage + (msg->id == YEAR_END_NEXT ? 1 : -1), 0);
        return 0;
      }
      return 1;
    default:
      return 1;
  }
}

// The page control's draw callback. It returns early for measuring and animation passes, before
// the tab button context is changed.
void DrawYearEndPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  if (gMeasureOnly || gAnimationPass || !gBook.open || width <= 0 || height <= 0) return;
  const YearEndReport report = StoredReport();
  // Must be set before the page is drawn, so that text buttons made on the way belong to this
  // book; it is put back to none at the end.
  gTabButtonContext = TAB_CONTEXT_YEAR_END;
  switch (gBook.page) {
    case YEAR_END_COVER:
      DrawYearEndCover(report, x, y, width, height);
      break;
    case YEAR_END_COMPANY_PAGE:
      DrawYearEndCompanyPage(report, x, y, width, height);
      break;
    case YEAR_END_EVENTS_PAGE:
      DrawYearEndEvents(report, gBook.subPage, x, y, width, height);
      break;
    case YEAR_END_COMPANY_RANKING:
      DrawYearEndCompanyRanking(report, gBook.subPage, x, y, width, height);
      break;
    default:
      DrawYearEndPlayerRanking(report, gBook.subPage, x, y, width, height);
      break;
  }
  const i32 count = CountYearEndSubPages(report, gBook.page);
  if (gBook.subPage > 0)
    DrawTabButton(gReportFont, &gScreen, GetText(303), 0, 0, x + 24, y + height - 30, BUTTON_WIDTH, BUTTON_HEIGHT, 0,
                  TEXT_VALIGN_CENTRE, GetText(304), YEAR_END_PREVIOUS);
  // On sub-page 0 of 2 the test is 1 < 2 and Next is drawn; on sub-page 1 it is 2 < 2 and Next is
  // left out.
  if (gBook.subPage + 1 < count)
    DrawTabButton(gReportFont, &gScreen, GetText(301), 0, 0, x + 270, y + height - 30, BUTTON_WIDTH, BUTTON_HEIGHT, 0,
                  TEXT_VALIGN_CENTRE, GetText(302), YEAR_END_NEXT);
  gTabButtonContext = TAB_CONTEXT_NONE;
}

void DrawYearEndTabLabel(i32 id, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const i32 tab = id - YEAR_END_FIRST_LABEL;
  if (tab < 0 || tab >= YEAR_END_TABS) return;
  DrawTextRotated(gUseFonts[0], &gScreen, GetText(kTabLabels[tab]), x, y, width, height, LABEL_INK, TEXT_CENTRE,
                  TEXT_VALIGN_CENTRE, 0, 0, 0, 0, 0, 0, LABEL_DOWN);
}

// Redraws the page when SetHoveredTabButton reports a change, as the buttons are drawn as part of
// the page. The window test covers a hover report that comes when no book is open.
void OnYearEndTextButtonHover(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  if (!SetHoveredTabButton(id, entering) || !gBook.window) return;
  gBook.window->Send(MSG_REDRAW, YEAR_END_PAGE, 0, 0);
  gRedrawPending[0] = 1;
}

void DrawYearEndCover(const YearEndReport& report, i32 x, i32 y, i32 width, i32 height) {
  const Page page{x, y, width, height};
  char year[64];
  // This one flag picks both the figure and the caption: the current game date in a static world,
  // the report's year otherwise.
  const bool days = gScenarioSettings.staticWorld != 0;
  if (days) {
    const GameState& g = gGameState;
    FormatGameTime(year, sizeof year, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, 3,
                   gScenarioSettings.dayOfYear);
  } else {
    FormatNumber(year, sizeof year, report.year, NUMBER_PLAIN, 10, 1);
  }
  Write(page, gBook.font, year, x + 165, y + 124, 100, 30, COVER_INK, TEXT_CENTRE, TEXT_VALIGN_CENTRE, page.y,
        page.Bottom());
  Write(page, gBook.font, GetText(days ? TEXT_DAY_COVER : TEXT_YEAR_COVER), x + 65, y + 267, 300, 50, COVER_INK,
        TEXT_CENTRE, TEXT_VALIGN_CENTRE, page.y, page.Bottom());
}

void DrawYearEndCompanyPage(const YearEndReport& r, i32 x, i32 y, i32 width, i32 height) {
  const Page page{x, y, width, height};
  Title(page, GetText(171));
  // An id of 0 or less means no company. That case and an id that finds none both show text 62
  // instead of the figures; the economy line at the bottom is drawn either way.
  const Company* company = r.companyId > 0 ? GetCompany(r.companyId) : nullptr;
  if (company) {
    if (company->logo < COMPANY_LOGOS) DrawCentred(page, BANK_LOGO_56, company->logo, x, y + 46, 120, 120);
    // The line break at the end stacks the four figures in a single text box.
    const char* line = "{[HJL]%s}{[HJR]%s}\n";
    std::string figures = Pair(line, GetText(34), Thousands(r.revenue));
    figures += Pair(line, GetText(37), Thousands(r.netIncome));
    figures += Pair(line, GetText(401), CountText(r.loadDistance));
    figures += Pair(line, GetText(2372), MoneyText(r.revenuePerDistance, MONEY_CENTS));
    const std::string speed = CountText(ConvertSpeedForDisplay(r.averageSpeed));
    figures += Pair(line, GetText(215), FillText(GetText(TEXT_SPEED_UNIT), speed));
    Write(page, figures, x + 135, y + 46, width - 150, 120);

    // Holding all shares replaces the chairman's rating sentence.
    std::string text = r.holdsAllShares ? std::string(GetText(2374))
                                        : FillText(GetText(172), GetText(ChairmanRatingText(r.ratingLevel)));
    text += GetText(2);
    const std::string salary = Money(r.salary);
    // The sign chooses the sentence and the amount is shown without it: a change of -500 uses text
    // 2375 with 500, and +500 uses text 2376 with 500.
    if (r.salaryChange != 0) {
      const std::string change = Money(std::fabs(std::trunc(r.salaryChange)));
      text += FillText(GetText(r.salaryChange < 0 ? 2375 : 2376), change, salary);
    } else {
      text += FillText(GetText(173), salary);
    }
    text += GetText(1);
    if (r.chairmanPayment != 0) text += FillText(GetText(174), Money(r.chairmanPayment));
    text += GetText(1);
    text += GetText(1);
    // Testing the first candidate is enough to guard the sentence, because ManagerName gives an
    // empty name for a second one outside the table.
    if (r.candidates[0] >= 0 && r.candidates[0] < MANAGER_ROWS)
      text += FillText(GetText(2377), ManagerName(r.candidates[0]), ManagerName(r.candidates[1]));
    Write(page, text, x + 15, y + 181, width - 30, 200);
  } else {
    Write(page, GetText(62), x + 15, y + 46, width - 30, 120);
  }
  // The clamp keeps the state within the five consecutive texts 1215 to 1219.
  const i32 state = std::clamp(static_cast<i32>(r.economicState), 0, 4);
  Write(page, FillText(GetText(2378), GetText(TEXT_ECONOMY_STATES + state)), x + 15, y + height - 100, width - 30,
        80);
}

void DrawYearEndEvents(const YearEndReport& report, i32 subPage, i32 x, i32 y, i32 width, i32 height) {
  const Page page{x, y, width, height};
  Title(page, GetText(3326));
  const std::string text = GoalsPageText(EventText(report).c_str());
  // The whole text is laid out for each sub-page and shifted up, and the band clips out the
  // visible part. At a height of 401 the shift is 300 per sub-page, so sub-page 1 starts at y -
  // 242.
  const i32 top = y + 58 - (height - 101) * subPage;
  const i32 bandTop = y + 56, bandBottom = y + height - 49;
  // Keeps the box height below positive when the page is too low to hold any text.
  if (bandBottom < top) return;
  Write(page, gReportFont, text, x + 47, top, width - 95, bandBottom - top + 1, INK, TEXT_LEFT, TEXT_VALIGN_TOP,
        bandTop, bandBottom);
}

void DrawYearEndCompanyRanking(const YearEndReport& r, i32 subPage, i32 x, i32 y, i32 width, i32 height) {
  const Page page{x, y, width, height};
  const i32 count = Companies(r);
  if (count == 0) {
    Write(page, GetText(176), x + 15, y + 5, width - 30, 60);
    return;
  }
  // With 7 companies perList is 2: sub-pages 0 and 1 show list 0, and 2 and 3 show list 1.
  // Sub-page 3 therefore starts at place 6 of list 1.
  const i32 perList = (count - 1) / YEAR_END_RANKING_ROWS + 1;
  const i32 list = std::clamp(subPage / perList, 0, 1);
  const i32 first = (subPage % perList) * YEAR_END_RANKING_ROWS;
  Title(page, GetText(177));
  Write(page, Pair("{[HJL][U1]%s}{[HJR][U1]%s}", GetText(178), GetText(list == 0 ? 1246 : 1247)), x + 55, y + 46,
        width - 95, 25);
  std::vector<RankRow> rows;
  // RowsFrom shortens the last sub-page: from place 6 of 8 it gives 2 rows.
  for (i32 i = 0; i < RowsFrom(first, count); ++i) {
    const i32 place = first + i;
    const Company* company = GetCompany(r.companyIds[list][place]);
    if (!company) continue;  // a ranked id from a file that names no company
    // The slot is i, not the number of rows added so far, so a skipped company leaves a gap and
    // the others keep their place and colour. A logo out of range becomes picture -1.
    RankRow row{company->id == gLocalCompanyId, BANK_LOGO_14, company->logo < COMPANY_LOGOS ? company->logo : -1,
                NameOf(company->name, sizeof company->name), {}, i};
    for (i32 k = 0; k < YEAR_END_HISTORY_YEARS; ++k) row.values[k] = r.companyValues[list][place][k];
    rows.push_back(row);
  }
  DrawRankingRows(page, rows, Years(r));
}

// Works like the company ranking but with a single list. With no players RowsFrom gives 0, so just
// the title and column headings appear.
void DrawYearEndPlayerRanking(const YearEndReport& r, i32 subPage, i32 x, i32 y, i32 width, i32 height) {
  const Page page{x, y, width, height};
  const i32 count = Players(r);
  const i32 first = subPage * YEAR_END_RANKING_ROWS;
  Title(page, GetText(179));
  Write(page, Pair("{[HJL][U1]%s}{[HJR][U1]%s}", GetText(180), GetText(181)), x + 55, y + 46, width - 95, 25);
  std::vector<RankRow> rows;
  for (i32 i = 0; i < RowsFrom(first, count); ++i) {
    const i32 place = first + i;
    if (place < 0 || place >= count) break;
    const Player* player = GetPlayer(r.playerIds[place]);
    if (!player) continue;
    // Portraits are numbered 1..40.
    const i32 portrait = player->portrait >= 1 && player->portrait <= 40 ? player->portrait : -1;
    // Takes i as the slot here too, so a player who is not found leaves a gap.
    RankRow row{player->id == gLocalPlayerId, BANK_PORTRAIT_14, portrait, NameOf(player->name, sizeof player->name),
                {}, i};
    for (i32 k = 0; k < YEAR_END_HISTORY_YEARS; ++k) row.values[k] = r.playerWorth[place][k];
    rows.push_back(row);
  }
  DrawRankingRows(page, rows, Years(r));
}
