// The newspaper on the fixture game over the sample set: the story pool and
// its bounds, the headline's transliteration, the finders, the window and its
// buttons driven by a script, the timeout, and where a front page puts its
// parts (recorded through wrapped DrawText, DrawImage and DrawLine).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/preferences.h"
#include "engine/record_pool.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/picture.h"
#include "game/notifications.h"
#include "gui/window_manager.h"
#include "screens/news_story.h"
#include "screens/newspaper.h"
#include "sim/game_state.h"
#include "support/screen_support.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// Names are all the wrappers below need, because they take pointers to these types and hand them
// on without looking inside.
class Font;
struct ImageEntry;

// What a page drew while gRecord is set.
struct Drawn {
  std::string what;  // "text", "image" or "line"
  // The meaning depends on `what`. A text keeps its width in w, a line keeps its end point in x1
  // and y1, and an image keeps the right and bottom of its clip rectangle there, not its own far
  // corner.
  i32 x, y, w, x1, y1;
  std::string text;
};
// Set just around a direct call to DrawNewspaperStory, so that what the open window draws by
// itself stays out of gDrawn.
static bool gRecord = false;
static bool gInText = false;
static std::vector<Drawn> gDrawn;
static i32 gHumans = -1;  // -1: the real count

// The linker's --wrap option sends calls of the mangled name to __wrap_ and keeps the original
// reachable as __real_. The mangled name spells out the parameter types, so a change to DrawText's
// signature needs a new name here as well as new parameters. extern "C" stops the compiler from
// mangling the name a second time.
extern "C" void __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font*, Surface*, const char*, int, int, int, int,
                                                                   int, int, int, int, int, int, int, int, int);
extern "C" void __wrap__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font* font, Surface* s, const char* text, int x,
                                                                   int y, int w, int h, int colour, int just,
                                                                   int valign, int clip, int cl, int ct, int cr,
                                                                   int cb, int layer) {
  // A null text is recorded as an empty one, since a std::string must not be built from a null
  // pointer.
  if (gRecord) gDrawn.push_back({"text", x, y, w, 0, 0, text ? text : ""});
  gInText = true;  // its glyphs are images of their own
  __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(font, s, text, x, y, w, h, colour, just, valign, clip, cl, ct, cr,
                                                     cb, layer);
  gInText = false;
}
extern "C" void __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry*, Surface*, int, int, int, int, int,
                                                                     int, int, int, int, int, u16);
extern "C" void __wrap__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry* entry, Surface* target, int x, int y,
                                                                     int clip, int cl, int ct, int cr, int cb,
                                                                     int slot, int zoom, int layers, u16 alpha) {
  // Images drawn while DrawText runs are left out; otherwise glyphs would mix with the pictures
  // and fillers that the layout test counts by position. The clip's right and bottom go into x1
  // and y1, which lets that test check the page bounds.
  if (gRecord && !gInText) gDrawn.push_back({"image", x, y, 0, cr, cb, ""});
  __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(entry, target, x, y, clip, cl, ct, cr, cb, slot, zoom, layers,
                                                       alpha);
}
extern "C" void __real__Z8DrawLineP7Surfaceiiiijiiiiii(Surface*, int, int, int, int, u32, int, int, int, int, int,
                                                       int);
extern "C" void __wrap__Z8DrawLineP7Surfaceiiiijiiiiii(Surface* s, int x0, int y0, int x1, int y1, u32 value, int clip,
                                                       int cx, int cy, int cw, int ch, int aa) {
  if (gRecord) gDrawn.push_back({"line", x0, y0, 0, x1, y1, ""});
  __real__Z8DrawLineP7Surfaceiiiijiiiiii(s, x0, y0, x1, y1, value, clip, cx, cy, cw, ch, aa);
}
extern "C" i32 __real__Z17CountHumanPlayersv();
// Zero counts as a forced value too; a negative gHumans falls through to the real count.
extern "C" i32 __wrap__Z17CountHumanPlayersv() { return gHumans >= 0 ? gHumans : __real__Z17CountHumanPlayersv(); }

namespace {

using screentest::Then;

// Each test queues its clicks and checks with Then before it calls ShowNewspaper, because that
// call returns after the paper has closed. Results are therefore copied into locals during the
// steps and compared afterwards.
class NewspaperTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_NE(gNewsStoryPool, nullptr);
    // The fixture's run printed its era stories; each test starts on an empty paper.
    while (const i32 id = FindOldestNewsStory(0)) DeleteNewsStory(id);
    // Cleared after the stories are gone, so that a test which finds the flag set knows its own
    // AddNewsStory did it.
    gGameState.NewsPending = 0;
    ClearJournals();
    overran = false;
    // If a paper is still open when the script runs out, this closes it, so ShowNewspaper returns
    // instead of hanging the test. `overran` records that the paper had to be closed this way.
    screentest::UseScript(3000, [this] {
      overran = true;
      ClickControl(PAPER_CLOSE);
    });
  }
  // These globals outlive the fixture object. Without the reset, the last case of the timeout test
  // would leave two human players to the tests after it, and their papers could close by
  // themselves.
  void TearDown() override {
    gRecord = false;
    gHumans = -1;
    if (gPreferences) gPreferences->clockRunsUnderDialogs = 0;
    screentest::EndScript();
    ScreenTest::TearDown();
  }
  // The cast is unchecked, so the id must belong to an edit field. A missing control or text gives
  // an empty string, which makes a comparison fail instead of crashing.
  static std::string TextOf(i32 id) {
    auto* field = static_cast<EditField*>(FindControl(id));
    return field && field->text ? field->text : "";
  }
  static std::string StatusOf(i32 id) {
    Control* control = FindControl(id);
    return control && control->statusText ? control->statusText : "";
  }
  // -1 stands for a missing control, so it can't be mistaken for frame 0.
  static i32 FrameOf(i32 id) {
    auto* picture = static_cast<Picture*>(FindControl(id));
    return picture ? picture->frame : -1;
  }
  static NewsStory* Story(i32 id) { return GetNewsStory(id); }
  bool overran = false;
};

// ---- The pool.

TEST_F(NewspaperTest, TheFiftySecondStoryPushesOutTheOldestAndThePoolNeverHoldsMoreThanFiftyOne) {
  // The counter is not assumed to start at zero, because the fixture game has already printed
  // stories; serials are checked relative to this value.
  const i32 firstSerial = gGameState.NewsStoryCounter;
  std::vector<i32> ids;
  for (i32 k = 0; k < 52; ++k) {
    // Reset in each round to prove that every added story raises the flag again, not just the
    // first.
    gGameState.NewsPending = 0;
    const std::string headline = "Story " + std::to_string(k);
    const i32 id = AddNewsStory(headline.c_str(), "Text", -1);
    ASSERT_NE(Story(id), nullptr);
    EXPECT_EQ(gGameState.NewsPending, 1);
    EXPECT_LE(gNewsStoryPool->GetCount(), 51);
    EXPECT_EQ(static_cast<i32>(Story(id)->serial), firstSerial + k);
    EXPECT_STREQ(Story(id)->headline, headline.c_str());
    EXPECT_EQ(Story(id)->read, 0);
    EXPECT_EQ(Story(id)->picture, -1);
    EXPECT_LE(Story(id)->pictureSeed, 10000);
    EXPECT_EQ(memcmp(&Story(id)->date, &gGameState.Date, sizeof(GameDate)), 0);
    ids.push_back(id);
  }
  EXPECT_EQ(gNewsStoryPool->GetCount(), 51);
  // The counter counts stories ever added: 52 were, though 51 remain, so pushing one out doesn't
  // give its serial back.
  EXPECT_EQ(gGameState.NewsStoryCounter, firstSerial + 52);
  // Only the very first went, though none was read.
  EXPECT_EQ(Story(FindOldestNewsStory(0))->serial, firstSerial + 1);
  EXPECT_EQ(FindNewestNewsStory(), ids.back());
}

TEST_F(NewspaperTest, HeadlinesAreTransliteratedAndBothFieldsAreCutToTheirRoom) {
  // Both cases of an umlaut become a capital pair. The first literal is split after \xFC because
  // the b and e that follow are hex digits and would be read as part of the escape.
  const struct {
    std::string headline, stored;
  } kCases[] = {
      {"M\xFCller \xFC" "bernimmt", "MUEller UEbernimmt"},
      {"\xC4\xE4\xD6\xF6\xDC\xFC\xDF!", "AEAEOEOEUEUESS!"},
      {"caf\xE9 au lait", "caf\xE9 au lait"},  // other letters pass as they are
      {std::string(200, '\xFC'), [] {
         // Every \xFC grows to two letters, so 60 of the 200 fill the 120 characters of room. In
         // the next case 119 letters leave one place, too few for SS, and the stored headline
         // stays at 119.
         std::string s;
         for (i32 k = 0; k < 60; ++k) s += "UE";
         return s;
       }()},
      {std::string(119, 'a') + "\xDF", std::string(119, 'a')},  // a pair that does not fit whole is left out
      {std::string(300, 'h'), std::string(120, 'h')},
  };
  for (const auto& c : kCases) {
    const i32 id = AddNewsStory(c.headline.c_str(), "", -1);
    ASSERT_NE(Story(id), nullptr);
    EXPECT_EQ(std::string(Story(id)->headline), c.stored) << c.headline;
  }
  const std::string longText(300, 't');
  const i32 id = AddNewsStory("Long", longText.c_str(), -1);
  EXPECT_EQ(std::string(Story(id)->text), std::string(240, 't'));
  // The text is cut at 240 characters and the terminator follows at index 240, so the field needs
  // room for 241.
  EXPECT_EQ(Story(id)->text[240], '\0');
  EXPECT_EQ(Story(AddNewsStory(nullptr, nullptr, -1))->headline[0], '\0');
}

TEST_F(NewspaperTest, TheFindersFollowSerialsAndReadFlags) {
  EXPECT_EQ(FindOldestNewsStory(0), 0);
  EXPECT_EQ(FindNewestNewsStory(), 0);
  const i32 a = AddNewsStory("A", "", -1), b = AddNewsStory("B", "", -1), c = AddNewsStory("C", "", -1);
  EXPECT_EQ(FindOldestNewsStory(0), a);
  EXPECT_EQ(FindNewestNewsStory(), c);
  Story(a)->read = 1;
  // With 1 the finder skips read stories and passes over a to b; with 0 it ignores the flag and
  // still gives a.
  EXPECT_EQ(FindOldestNewsStory(1), b);
  EXPECT_EQ(FindOldestNewsStory(0), a);
  // Each step goes to the next higher serial when newer is 1 and to the next lower when it is 0.
  // Past either end, or from id 0, the answer is 0.
  const struct {
    i32 from, newer, found;
  } kSteps[] = {{a, 1, b}, {b, 1, c}, {c, 1, 0}, {c, 0, b}, {b, 0, a}, {a, 0, 0}, {0, 1, 0}};
  for (const auto& s : kSteps) EXPECT_EQ(FindAdjacentNewsStory(s.from, s.newer), s.found) << s.from << " " << s.newer;
  // Removing the middle story makes a and c neighbours, so the step must look for the nearest
  // serial and not for serial plus one.
  DeleteNewsStory(b);
  EXPECT_EQ(FindAdjacentNewsStory(a, 1), c);
  EXPECT_EQ(FindAdjacentNewsStory(b, 1), 0);  // a freed story has no neighbours
}

TEST_F(NewspaperTest, ASavedGameKeepsNoStoryAndTheNextCalendarPassClearsTheFlag) {
  AddNewsStory("Unread", "", -1);
  ASSERT_EQ(gGameState.NewsPending, 1);
  ASSERT_EQ(SaveGame("withnews", 0), 0);
  // The two calls report success differently: SaveGame with 0, LoadGame with 1.
  ASSERT_EQ(LoadGame("withnews", 0), 1);
  EXPECT_EQ(gNewsStoryPool->GetCount(), 0);
  EXPECT_EQ(FindNewestNewsStory(), 0);
  // The flag came back with the game's state; with nothing to show the walk clears it.
  gGameState.NewsPending = 1;
  ProcessCalendarEvents();
  EXPECT_EQ(gGameState.NewsPending, 0);
  EXPECT_TRUE(Boxes().empty());
}

// ---- The window.

TEST_F(NewspaperTest, OpensOnTheStoryStepsBothWaysAndStopsAtTheEnds) {
  const i32 older = AddNewsStory("Older news", "First text", -1);
  const i32 newer = AddNewsStory("Newer news", "Second text", -1);
  // The years lie on both sides of a masthead change, so one pair of stories tests the date and
  // the masthead together.
  Story(older)->date.year = 1919;
  Story(newer)->date.year = 1920;
  std::vector<i32> shown;
  std::vector<std::string> dates, mastheads, newerStatus, olderStatus;
  auto look = [&] {
    shown.push_back(NewspaperStory());
    dates.push_back(TextOf(PAPER_DATE));
    mastheads.push_back(TextOf(PAPER_MASTHEAD));
    newerStatus.push_back(StatusOf(PAPER_NEWER));
    olderStatus.push_back(StatusOf(PAPER_OLDER));
  };
  i32 nestedStory = -1;
  Then([&] {
    look();
    // A newspaper asked for from within one does nothing.
    ShowNewspaper(newer);
    nestedStory = NewspaperStory();
    // The answer is arranged before the click, because the click itself brings up the box: the
    // older story has nothing before it.
    AnswerBox("T385", MB_BUTTON_FIRST);
    ClickControl(PAPER_OLDER);
  });
  Then([&] { ClickControl(PAPER_NEWER); });
  Then([&] {
    look();
    AnswerBox("T384", MB_BUTTON_FIRST);
    ClickControl(PAPER_NEWER);
  });
  Then([&] { ClickControl(PAPER_CLOSE); });
  // The older story is shown already; it opens on it and steps down once, to nothing.
  gGameState.NewsPending = 1;
  ShowNewspaper(older);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_FALSE(overran);
  EXPECT_EQ(nestedStory, older);
  EXPECT_EQ(shown, (std::vector<i32>{older, newer}));
  EXPECT_EQ(mastheads, (std::vector<std::string>{"T1239", "T1240"}));
  // On the older story the newer button can step (T525) and the older one can't (T528); on the
  // newer story it is the other way round (T526 and T527).
  EXPECT_EQ(newerStatus, (std::vector<std::string>{"T525", "T526"}));
  EXPECT_EQ(olderStatus, (std::vector<std::string>{"T528", "T527"}));
  EXPECT_NE(dates[0], dates[1]);  // each story's own date
  EXPECT_EQ(NewspaperStory(), 0);
  EXPECT_EQ(Story(older)->read, 1);
  EXPECT_EQ(Story(newer)->read, 1);
  EXPECT_EQ(gGameState.NewsPending, 0);
  std::vector<std::string> texts;
  for (const auto& box : Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"T385", "T384"}));
  std::vector<std::string> sounds;
  for (const auto& s : Sounds())
    if (s.name.rfind("pap", 0) == 0) sounds.push_back(std::string(s.stop ? "stop " : "") + s.name);
  // Three steps were clicked but papfl61m.raw starts once, since only the middle click changed the
  // story; the other two ended in a box.
  EXPECT_EQ(sounds, (std::vector<std::string>{"papnw61m.raw", "stop papfl61m.raw", "papfl61m.raw"}));
  // Closing must release every bank the paper loaded. The loop relies on the bank numbers running
  // without a gap from nameplates to pictures.
  for (i32 bank = PAPER_BANK_NAMEPLATES; bank <= PAPER_BANK_PICTURES; ++bank) EXPECT_EQ(BankCount(bank), 0) << bank;
}

TEST_F(NewspaperTest, ShowingAStoryMarksOnlyItReadAndKeepsNewsPendingForTheRest) {
  const i32 a = AddNewsStory("A", "", -1);
  const i32 b = AddNewsStory("B", "", -1);
  i32 pendingWithA = -1;
  i32 nameplate = -1;
  Then([&] {
    // Read while A is on show: A is marked by then, and B, still unread, keeps the flag at 1.
    pendingWithA = gGameState.NewsPending;
    nameplate = FrameOf(PAPER_NAMEPLATE);
    ClickControl(PAPER_CLOSE);
  });
  ShowNewspaper(a);
  EXPECT_EQ(pendingWithA, 1);
  EXPECT_EQ(nameplate, Story(a)->pictureSeed % 2);  // the sample's two nameplates
  EXPECT_EQ(Story(b)->read, 0);
  EXPECT_EQ(FindOldestNewsStory(1), b);
}

TEST_F(NewspaperTest, NoStoryOrAFreedOneOpensNothing) {
  const i32 gone = AddNewsStory("Gone", "", -1);
  DeleteNewsStory(gone);
  Then([] {});
  for (const i32 id : {0, gone, -3}) {
    ShowNewspaper(id);
    EXPECT_TRUE(Sounds().empty()) << id;
    EXPECT_EQ(FindControl(PAPER_PAGE), nullptr);
  }
}

TEST_F(NewspaperTest, ItClosesByItselfOnlyWhenTheGameRunsUnderDialogsOrSeveralHumansPlay) {
  const struct {
    i32 clockRuns, humans;
    bool timesOut;
  } kCases[] = {{0, 1, false}, {1, 1, true}, {0, 2, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.clockRuns) + " " + std::to_string(c.humans));
    gPreferences->clockRunsUnderDialogs = c.clockRuns;
    gHumans = c.humans;
    // The flag and the script are set up anew for each case, or an earlier overrun would count
    // against the next one.
    overran = false;
    // No actions: only the script's end (3000 steps of 10 ms) closes it.
    screentest::UseScript(3000, [this] {
      overran = true;
      ClickControl(PAPER_CLOSE);
    });
    ShowNewspaper(AddNewsStory("Timed", "", -1));
    // A paper that times out has to do so within the script's 3000 steps, that is 30 seconds; one
    // that doesn't is closed by the overrun callback.
    EXPECT_EQ(overran, !c.timesOut);
    EXPECT_EQ(NewspaperStory(), 0);
  }
}

// ---- The front page.

TEST_F(NewspaperTest, TheSideBoxPictureAndColumnsStandWhereTheSeedAndPictureSay) {
  constexpr i32 x = 50, y = 100, w = 700, h = 560;
  // With x 50 and w 700, an odd seed puts the box at 462 and the text at 65; an even seed puts the
  // box at 60 and the text at 334. The third case has an even seed too, yet its picture stands on
  // the right at 475, so there the seed doesn't choose the side.
  const struct {
    i32 seed, picture;
    const char* headline;
    i32 boxLeft;    // the side box's left line, or the picture's x
    i32 columnX, columnW;
  } kCases[] = {
      {7, -1, "Odd seed", x + w - 283 - 5, x + 15, 642 - 266},
      {8, -1, "Even seed", x + 15 - 5, x + w + 266 - 682, 642 - 266},
      {8, 0, "A picture", x + w - 240 - 40 + 5, x + 15, 642 - 266},  // the sample's picture is 240 wide
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.headline);
    const i32 id = AddNewsStory(c.headline, "Some words of the story.", c.picture);
    // Replaces the seed the story was given when added, because its parity decides the side of the
    // box.
    Story(id)->pictureSeed = static_cast<u16>(c.seed);
    std::vector<Drawn> drawn;
    Then([&] {
      gDrawn.clear();
      gRecord = true;
      // Called while the paper is open: the function gets no story id, so it depends on the story
      // being shown, and the picture banks are empty again once the paper closes.
      DrawNewspaperStory(PAPER_PAGE, -1, 0, -1, x, y, w, h, 0);
      gRecord = false;
      drawn = gDrawn;
      ClickControl(PAPER_CLOSE);
    });
    ShowNewspaper(id);
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].what, "text");
    EXPECT_EQ(drawn[0].text, c.headline);
    EXPECT_EQ(drawn[0].x, x + 5);
    EXPECT_EQ(drawn[0].y, y + 5);
    EXPECT_EQ(drawn[0].w, w - 40);
    // These pointers lead into `drawn`, which must not grow or change while they are in use.
    const Drawn* story = nullptr;
    std::vector<const Drawn*> lines, images;
    for (const Drawn& d : drawn) {
      if (d.what == "text" && d.text == "Some words of the story.") story = &d;
      if (d.what == "line") lines.push_back(&d);
      if (d.what == "image") images.push_back(&d);
    }
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->x, c.columnX);
    EXPECT_EQ(story->w, c.columnW);
    if (c.picture < 0) {
      // The left line starts at the page's bottom, the second ends 252 to the right at the top,
      // and the third comes back down to the bottom.
      ASSERT_EQ(lines.size(), 3u);  // open at the bottom
      EXPECT_EQ(lines[0]->x, c.boxLeft);
      EXPECT_EQ(lines[0]->y, y + h - 1);
      EXPECT_EQ(lines[1]->x1, c.boxLeft + 252);
      EXPECT_EQ(lines[2]->y1, y + h - 1);
    } else {
      EXPECT_TRUE(lines.empty());
      ASSERT_FALSE(images.empty());
      EXPECT_EQ(images[0]->x, c.boxLeft);
      EXPECT_EQ(images[0]->y, story->y);  // the picture stands level with the text
    }
    // Fillers: two columns under the box or picture (243 wide), three under the story (376 wide).
    std::vector<i32> fillerX;
    for (const Drawn* d : images)
      if (d != images[0] || c.picture < 0) fillerX.push_back(d->x);
    // Undoes the offset of 5 built into boxLeft, which lies left of the column for a box and right
    // of it for a picture. For the odd seed, 462 gives 467, so the fillers are expected at 456 and
    // 589, then at 54, 187 and 320 under the story.
    const i32 boxL = c.picture < 0 ? c.boxLeft + 5 : c.boxLeft - 5;
    EXPECT_EQ(fillerX, (std::vector<i32>{boxL - 11, boxL + 133 - 11, c.columnX - 11, c.columnX + 133 - 11,
                                         c.columnX + 266 - 11}));
    for (const Drawn* d : images) {
      EXPECT_LE(d->x1, x + w - 1);  // clipped inside the page
      EXPECT_EQ(d->y1, y + h - 1);
    }
  }
}

TEST_F(NewspaperTest, AStoryWithoutHeadlineStartsAtTheTopAndMastheadsFollowTheYear) {
  i32 storyY = -1;
  const i32 id = AddNewsStory("", "Only a text.", -1);
  Then([&] {
    gDrawn.clear();
    gRecord = true;
    DrawNewspaperStory(PAPER_PAGE, -1, 0, -1, 50, 100, 700, 560, 0);
    gRecord = false;
    for (const Drawn& d : gDrawn)
      if (d.what == "text" && d.text == "Only a text.") storyY = d.y;
    ClickControl(PAPER_CLOSE);
  });
  ShowNewspaper(id);
  // That is y + 5, the place where the layout test finds the headline, so an empty headline takes
  // up no height.
  EXPECT_EQ(storyY, 105);

  // The pairs test both sides of each change, at 1920, 1970 and 1990, with one year far out at
  // either end.
  const struct {
    i32 year;
    const char* masthead;
  } kYears[] = {{1830, "T1239"}, {1919, "T1239"}, {1920, "T1240"}, {1969, "T1240"},
                {1970, "T1241"}, {1989, "T1241"}, {1990, "T1242"}, {2030, "T1242"}};
  for (const auto& c : kYears) {
    const i32 story = AddNewsStory("Year", "", -1);
    Story(story)->date.year = static_cast<u16>(c.year);
    std::string masthead;
    Then([&] {
      masthead = TextOf(PAPER_MASTHEAD);
      ClickControl(PAPER_CLOSE);
    });
    ShowNewspaper(story);
    EXPECT_EQ(masthead, c.masthead) << c.year;
  }
}

}  // namespace
