// The newspaper: see newspaper.h.
#include "screens/newspaper.h"

#include <cstring>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/record_pool.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/news_story.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  SOUND_PAPER_FLIP = 95,  // "papfl61m.raw"
  SOUND_PAPER_NEW = 96,   // "papnw61m.raw"
  INK = 3,
  DATE_DAY_MONTH_YEAR = 2,
  GAME_TIME_DAY = 3,
  PALETTE_SLOT = 16,
  LAYERS = 3,
  TEXT_NO_NEWER = 384,
  TEXT_NO_OLDER = 385,
  TEXT_NEWER = 525,
  TEXT_NEWEST = 526,
  TEXT_OLDER = 527,
  TEXT_OLDEST = 528,
  TEXT_SIDE_BOX = 1364,  // 21 of them
  SIDE_BOX_WIDTH = 243,
  SIDE_BOX_FROM_RIGHT = 283,
  STORY_COLUMN_SPAN = 642,
};

// The state of the one paper that can be open. The message handler and the draw callback get no
// paper passed to them, so they find the shown story and the fonts here.
struct Paper {
  bool open = false;
  i32 story = 0;
  Window* window = nullptr;
  Font* headline = nullptr;
  Font* text = nullptr;
  Font* side = nullptr;
};
Paper gPaper;

const char* Masthead(i32 year) {
  // Each limit belongs to the later text: 1919 gives 1239, 1920 gives 1240, 1970 gives 1241 and
  // 1990 gives 1242.
  const i32 mastheadText = year < 1920 ? 1239 : year < 1970 ? 1240 : year < 1990 ? 1241 : 1242;
  return GetText(mastheadText);
}

// Entry (n mod count) of a shared bank; null for a bank without entries.
ImageEntry* EntryOf(i32 bank, i32 n) {
  ImageBank* images = gSharedBanks[bank];
  if (!images || images->entryCount == 0) return nullptr;
  const i32 count = images->entryCount;
  // The remainder of a negative number is negative in C++, so count is added and the remainder
  // taken again: n = -3 with 5 entries gives -3, then 2.
  return images->GetEntry(((n % count) + count) % count);
}

void DrawClipped(ImageEntry* entry, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
  // A missing entry draws nothing, so callers can pass the result of EntryOf unchecked.
  if (entry) DrawImage(entry, &gScreen, x, y, 1, left, top, right, bottom, PALETTE_SLOT, 0, LAYERS, ALPHA_NONE);
}

void Line(i32 x0, i32 y0, i32 x1, i32 y1) { DrawLine(&gScreen, x0, y0, x1, y1, TextColourPixel(INK), 0, 0, 0, 0, 0, 0); }

void Caption(i32 id, const char* text) {
  gPaper.window->Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text), 0);
}

void StatusText(i32 id, i32 statusText) {
  gPaper.window->Send(MSG_SET_STATUS_TEXT, id, reinterpret_cast<intptr_t>(GetText(statusText)), 0);
}

}  // namespace

// Copies byte by byte and turns umlauts and sharp s, in their Latin-1 codes, into two capitals,
// whatever their case. A null source gives an empty string, and the result is terminated unless
// capacity is 0.
void TransliterateHeadline(const char* from, char* to, size_t capacity) {
  if (capacity == 0) return;
  size_t n = 0;
  for (; from && *from; ++from) {
    const char* pair = nullptr;
    // Plain char may be signed; without the cast 0xC4 would be negative and match no case.
    switch (static_cast<u8>(*from)) {
      case 0xC4: case 0xE4: pair = "AE"; break;
      case 0xD6: case 0xF6: pair = "OE"; break;
      case 0xDC: case 0xFC: pair = "UE"; break;
      case 0xDF: pair = "SS"; break;
      default: break;
    }
    // One byte is kept for the terminator. With capacity 121 and 119 bytes written, a plain
    // character still fits, but a pair stops the copy, and the rest of the headline is dropped
    // with it.
    const size_t need = pair ? 2 : 1;
    // A pair that does not fit whole is left out rather than halved.
    if (n + need >= capacity) break;
    if (pair) {
      to[n++] = pair[0];
      to[n++] = pair[1];
    } else {
      to[n++] = *from;
    }
  }
  to[n] = '\0';
}

// Walks all used ids and compares serials, not ids, to find the first or last story added. A best
// of 0 means none found yet, so the first candidate is taken whatever its serial.
i32 FindEndNewsStory(i32 newest, i32 onlyUnread) {
  if (!gNewsStoryPool) return 0;
  i32 best = 0;
  i32 bestSerial = 0;
  for (const int id : gNewsStoryPool->UsedIds()) {
    const NewsStory* story = GetNewsStory(id);
    if (!story || (onlyUnread && story->read)) continue;
    if (!best || (newest ? story->serial > bestSerial : story->serial < bestSerial)) {
      best = id;
      bestSerial = story->serial;
    }
  }
  return best;
}

i32 FindOldestNewsStory(i32 onlyUnread) { return FindEndNewsStory(0, onlyUnread); }
i32 FindNewestNewsStory() { return FindEndNewsStory(1, 0); }

// Finds the closest serial on the wanted side, so gaps left by deleted stories do not matter: with
// serials 4, 7, 9 and 12, the newer neighbour of 4 is 7 and the older neighbour of 12 is 9. An
// unknown story or the end of the row gives 0.
i32 FindAdjacentNewsStory(i32 storyId, i32 newer) {
  const NewsStory* from = gNewsStoryPool ? GetNewsStory(storyId) : nullptr;
  if (!from) return 0;
  i32 best = 0;
  i32 bestSerial = 0;
  for (const int id : gNewsStoryPool->UsedIds()) {
    const NewsStory* story = GetNewsStory(id);
    if (!story) continue;
    const bool beyond = newer ? story->serial > from->serial : story->serial < from->serial;
    const bool nearer = !best || (newer ? story->serial < bestSerial : story->serial > bestSerial);
    if (beyond && nearer) {
      best = id;
      bestSerial = story->serial;
    }
  }
  return best;
}

i32 AddNewsStory(const char* headline, const char* text, i32 picture) {
  if (!gNewsStoryPool) return 0;
  // Room is made before the new story is added, so the pool can hold NEWS_STORY_KEEP + 1 stories
  // afterwards.
  while (gNewsStoryPool->GetCount() > NEWS_STORY_KEEP) {
    const i32 oldest = FindOldestNewsStory(0);
    // Without this exit the loop would not end if the count stayed high while no story could be
    // found.
    if (!oldest) break;
    DeleteNewsStory(oldest);
  }
  gGameState.NewsPending = 1;
  NewsStory story;
  // Clearing the record also terminates the text: at most 240 bytes are copied into its 241.
  memset(&story, 0, sizeof story);
  TransliterateHeadline(headline, story.headline, sizeof story.headline);
  if (text) {
    const size_t length = strnlen(text, NEWS_TEXT_MAX);
    memcpy(story.text, text, length);
  }
  // The field is 16 bits wide: -5 is stored as -1 and 40000 as 32767.
  story.picture = static_cast<i16>(picture < 0 ? -1 : picture > INT16_MAX ? INT16_MAX : picture);
  // The seed is drawn once and stored, so each redraw of the story picks the same layout and
  // fillers.
  story.pictureSeed = static_cast<u16>(LocalRandomRange(0, 10000));
  story.date = gGameState.Date;
  story.serial = gGameState.NewsStoryCounter++;
  story.read = 0;
  return gNewsStoryPool->Add(&story);
}

i32 NewspaperStory() { return gPaper.open ? gPaper.story : 0; }

void ShowNewspaper(i32 storyId) {
  if (gPaper.open || !gNewsStoryPool || !GetNewsStory(storyId)) return;
  PlaySound(&gSoundTable[SOUND_PAPER_NEW], 0, 100, 0, 0);
  // DrawNewspaperStory draws nothing until this is set, and a second ShowNewspaper returns at once
  // while it is.
  gPaper.open = true;
  ++gScreenUpdateLock;
  gPaper.headline = AcquireFont(PAPER_HEADLINE_FONT);
  gPaper.text = AcquireFont(PAPER_TEXT_FONT);
  gPaper.side = AcquireFont(PAPER_SIDE_FONT);
  // The bank numbers between the two constants must all belong to the paper; the release loop
  // below covers the same range.
  for (i32 bank = PAPER_BANK_NAMEPLATES; bank <= PAPER_BANK_PICTURES; ++bank) AcquireSharedImageBank(bank);
  gPaper.window = new Window(PAPER_WINDOW_X, PAPER_WINDOW_Y, "paper.win");
  // This needs the window to exist, and it sets gPaper.story before the page gets the callback
  // that draws it.
  ShowNewspaperStory(storyId);
  gPaper.window->Send(MSG_SET_CALLBACK, PAPER_PAGE, reinterpret_cast<intptr_t>(&DrawNewspaperStory), 0);
  --gScreenUpdateLock;
  // A game that keeps running under dialogs must not wait on one player's paper.
  const bool timed = (gPreferences && gPreferences->clockRunsUnderDialogs) || CountHumanPlayers() > 1;
  RunModal(gPaper.window, HandleNewspaper, 1, 0, 0, timed ? PAPER_TIMEOUT_MS : 0);
  // The window goes before the banks and fonts, because its page draws with them.
  CloseWindow(gPaper.window);
  delete gPaper.window;
  gPaper.window = nullptr;
  for (i32 bank = PAPER_BANK_NAMEPLATES; bank <= PAPER_BANK_PICTURES; ++bank) ReleaseSharedImageBank(bank);
  ReleaseResource(gPaper.headline);
  ReleaseResource(gPaper.text);
  ReleaseResource(gPaper.side);
  gPaper.headline = gPaper.text = gPaper.side = nullptr;
  gPaper.story = 0;
  gPaper.open = false;
}

void ShowNewspaperStory(i32 storyId) {
  NewsStory* story = GetNewsStory(storyId);
  if (!gPaper.window || !story) return;
  gPaper.story = storyId;
  // The story is marked read before the search for unread ones; otherwise it would find itself and
  // NewsPending would stay set.
  story->read = 1;
  gGameState.NewsPending = FindOldestNewsStory(1) != 0;
  ImageBank* plates = gSharedBanks[PAPER_BANK_NAMEPLATES];
  if (plates && plates->entryCount)
    gPaper.window->Send(MSG_SET_FRAME, PAPER_NAMEPLATE, story->pictureSeed % plates->entryCount, 0);
  gPaper.window->Send(MSG_REDRAW, PAPER_PAGE, 0, 0);
  char date[128];
  // In a static world the date line is made from the game's start and current dates; the masthead
  // still follows the story's year.
  if (gScenarioSettings.staticWorld) {
    const GameState& g = gGameState;
    FormatGameTime(date, sizeof date, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, GAME_TIME_DAY,
                   gScenarioSettings.dayOfYear);
  } else {
    FormatDate(date, sizeof date, story->date, DATE_DAY_MONTH_YEAR);
  }
  Caption(PAPER_DATE, date);
  Caption(PAPER_MASTHEAD, Masthead(story->date.year));
  StatusText(PAPER_NEWER, FindAdjacentNewsStory(storyId, 1) ? TEXT_NEWER : TEXT_NEWEST);
  StatusText(PAPER_OLDER, FindAdjacentNewsStory(storyId, 0) ? TEXT_OLDER : TEXT_OLDEST);
  UpdateScreen(1, 0);
}

int HandleNewspaper(Window*, InputEvent* msg) {
  // The hook runs for every message, so the game can go on behind the open paper.
  if (gGameStepHook) gGameStepHook();
  if (msg->type != MSG_CLICK) return 1;
  if (msg->id == PAPER_NEWER || msg->id == PAPER_OLDER) {
    const i32 newer = msg->id == PAPER_NEWER;
    // If the shown story is no longer in the pool, this gives 0 in both directions and the end
    // text appears.
    const i32 next = FindAdjacentNewsStory(gPaper.story, newer);
    if (next) {
      // Stopping the sound first makes quick page turns start it afresh.
      StopSound(&gSoundTable[SOUND_PAPER_FLIP]);
      PlaySound(&gSoundTable[SOUND_PAPER_FLIP], 0, 100, 0, 0);
      ShowNewspaperStory(next);
    } else {
      const i32 paperEndText = newer ? TEXT_NO_NEWER : TEXT_NO_OLDER;
      MessageBox(GetText(paperEndText), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    }
  } else if (msg->id == PAPER_CLOSE) {
    msg->type = MSG_END_MODAL;
  }
  return 1;
}

// Fills a rectangle with ready-made column pictures, taking consecutive entries from a seeded
// start. With open set, the first column comes from the opening bank instead.
void DrawNewspaperFiller(i32 x, i32 y, i32 width, i32 height, i32 open, i32 seed) {
  seed = SeededRandomRange(seed, 0, 10000);
  // The added 40 makes up for the gap missing after the last column: a width of two pitches less
  // 23 becomes two pitches plus 17, which divides to 2.
  const i32 columns = (width + 40) / PAPER_COLUMN_PITCH;
  const i32 right = x + width - 1;
  const i32 bottom = y + height - 1;
  for (i32 i = 0; i < columns; ++i) {
    const i32 bank = open && i == 0 ? PAPER_BANK_OPENING_FILLERS : PAPER_BANK_FILLERS;
    // Each picture is placed 11 pixels to the left, and the clip at x cuts off what the first one
    // would draw outside the rectangle.
    DrawClipped(EntryOf(bank, seed + i), x + PAPER_COLUMN_PITCH * i - 11, y, x, y, right, bottom);
  }
}

// Lays the page out from the top down: headline, then a picture or a framed side box with filler
// below it, then the story column with filler in the rest. top moves down as parts are drawn, and
// drawing ends once it passes bottom. The random choices all derive from the stored seed.
void DrawNewspaperStory(i32, i32, i32, i32, i32 x, i32 y, i32 w, i32 h, i32) {
  const NewsStory* story = GetNewsStory(gPaper.story);
  if (!gPaper.open || !story) return;
  const i32 bottom = y + h - 1;
  const i32 right = x + w - 1;
  i32 top = y + 5;
  const i32 seed = story->pictureSeed;
  // A headline of a single character counts as none and takes no room.
  if (strnlen(story->headline, 2) >= 2) {
    DrawText(gPaper.headline, &gScreen, story->headline, x + 5, top, w - 40, bottom - top + 1, INK, TEXT_LEFT, 1, 0,
             0, 0, 0, 0, 0);
    top = y + MeasureTextHeight(gPaper.headline, story->headline, w - 40, nullptr) + 20;
    if (bottom < top) return;
  }
  // A picture stands on the right; a side box does so for odd seeds and on the left for even ones.
  const bool onRight = story->picture >= 0 || (seed & 1);
  i32 left = 0, span = 0, below = 0;
  if (story->picture < 0) {
    const i32 sideBoxText = TEXT_SIDE_BOX + SeededRandomRange(seed, 0, 20);
    const char* side = GetText(sideBoxText);
    left = onRight ? x + w - SIDE_BOX_FROM_RIGHT : x + 15;
    // Three lines frame the box on the left, top and right; it stays open at the bottom, where
    // filler continues to the page's end.
    Line(left - 5, bottom, left - 5, top - 5);
    Line(left - 5, top - 5, left + 247, top - 5);
    Line(left + 247, top - 5, left + 247, bottom);
    DrawText(gPaper.side, &gScreen, side, left, top, SIDE_BOX_WIDTH, bottom - top + 1, INK, TEXT_LEFT, 1, 0, 0, 0, 0,
             0, 0);
    span = 2;
    below = top + MeasureTextHeight(gPaper.side, side, SIDE_BOX_WIDTH, nullptr) + 2;
  } else {
    ImageEntry* picture = EntryOf(PAPER_BANK_PICTURES, story->picture);
    // The box starts zeroed, so a missing picture has no size and still takes one column.
    ImageBox box{};
    if (picture) GetImageBounds(&box, picture, 0);
    left = x + w - box.width - 40;
    DrawClipped(picture, left + 5, top, x, y, right, bottom);
    // The number of columns given up to the picture: a width of 125 takes 1, 126 takes 2 and 300
    // takes 3.
    span = box.width / 126 + 1;
    below = top + box.height + 20;
  }
  if (below <= bottom) {
    // The different offsets to the seed here and in the last call give the two filler areas
    // separate starting points.
    DrawNewspaperFiller(left, below, span * PAPER_COLUMN_PITCH - 23, bottom - below + 1, story->picture < 0,
                        SeededRandomRange(seed + 1, 0, 20000));
  }
  // In the second case the pitch cancels out with columnW, so the column ends at x + w - 40 and
  // the side box keeps the left.
  const i32 columnX = onRight ? x + 15 : x + w + PAPER_COLUMN_PITCH * span - 682;
  const i32 columnW = STORY_COLUMN_SPAN - PAPER_COLUMN_PITCH * span;
  if (strnlen(story->text, 2) >= 2) {
    DrawText(gPaper.text, &gScreen, story->text, columnX, top, columnW, bottom - top + 1, INK, TEXT_LEFT, 1, 0, 0, 0,
             0, 0, 0);
    top += MeasureTextHeight(gPaper.text, story->text, columnW, nullptr) + 3;
    if (bottom < top) return;
  }
  // Without story text top has not moved, and filler takes the whole column.
  DrawNewspaperFiller(columnX, top, columnW, bottom - top + 1, 1, SeededRandomRange(seed + 7, 0, 10000));
}
