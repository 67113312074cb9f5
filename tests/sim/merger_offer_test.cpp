// The merger offer box under scripted input, on the sample data set: it
// lists the other company, shows the price and total, and its OK posts the
// 16-byte offer command with what it shows.
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/data_pack.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "gui/edit_field.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/votes.h"
#include "truncate.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {

using guitest::GuiTest;

std::deque<SDL_Event> script;
std::vector<std::vector<u8>> gPosted;
std::string gSummary, gBoxText;
i32 gListed = -1;

// The offer box, when it is open: the window holding the summary field.
Window* OfferBox() {
  for (Window* w = gWindowList; w; w = w->next)
    if (w->FindControl(35505)) return w;
  return nullptr;
}

// Before each scripted key, what the open offer box shows.
void Feed() {
  FakePlatform* p = FakePlatform::current;
  if (p->events.empty() && PeekEvent().type == MSG_NONE && !script.empty()) {
    for (Window* w = gWindowList; w; w = w->next)
      if (Control* text = w->FindControl(MB_TEXT_CONTROL)) gBoxText = static_cast<EditField*>(text)->text;
    if (Window* box = OfferBox()) {
      gSummary = static_cast<EditField*>(box->FindControl(35505))->text;
      gListed = static_cast<ListBox*>(box->FindControl(35500))->itemCount;
    }
    p->Push(script.front());
    script.pop_front();
  }
  PumpInput();
}

void Observe(const u8* command) {
  gPosted.emplace_back(command, command + LoadLeI32(command + 4));
}

class MergerOfferBox : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    ResetPreferences();
    script.clear();
    gPosted.clear();
    gSummary.clear();
    gBoxText.clear();
    gIdleHook = Feed;
    gExecutedCommandObserver = Observe;
    std::ifstream in(std::string(FVN_SOURCE_DIR) + "/data/texts/english.lng", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);  // the command pools
    CreateWorld(16, 12);
    gGameStarted = 1;
    const i32 offeror = FoundCompany(0, -1, "Offeror", 5000000);
    const i32 target = FoundCompany(0, -1, "Target", 500000);
    offerorId = offeror;
    targetId = target;
  }
  void TearDown() override {
    gIdleHook = nullptr;
    gExecutedCommandObserver = nullptr;
    gGameStarted = 0;
    DestroyWorld();
    DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    UnloadLanguage();
    ClearEvents();
    GuiTest::TearDown();
  }
  void Key(SDLKey sym, Uint16 ch) {
    platform.PushKey(true, sym, ch);
    script.push_back(platform.events.back());
    platform.PushKey(false, sym, 0);
    script.push_back(platform.events.back());
    platform.events.clear();
  }
  i32 offerorId = 0, targetId = 0;
};

TEST_F(MergerOfferBox, OkPostsTheOfferItShows) {
  // The list's frame is frame 13 of the list chooser's bank.
  const i32 price = TruncateToI32(GetSharePrice(GetCompany(targetId), 0, 0));
  ASSERT_GT(price, 0);
  // OK in the offer box, then OK under the vote's report.
  Key(SDLK_RETURN, 13);
  Key(SDLK_RETURN, 13);
  EXPECT_EQ(OfferMerger(offerorId), 1);
  EXPECT_EQ(gListed, 1);  // every active company but the offeror
  char money[64];
  FormatMoney(money, sizeof money, price, MONEY_WHOLE, 20);
  EXPECT_NE(gSummary.find(money), std::string::npos) << gSummary;
  ASSERT_FALSE(gPosted.empty());
  const std::vector<u8>& offer = gPosted.front();
  ASSERT_EQ(offer.size(), 16u);
  EXPECT_EQ(LoadLeI32(offer.data()), CMD_MERGER_OFFER);
  EXPECT_EQ(LoadLeI32(offer.data() + 4), 16);
  EXPECT_EQ(offer[12], offerorId);
  EXPECT_EQ(offer[13], targetId);
  EXPECT_EQ(LoadLe16(offer.data() + 14), price);
}

TEST_F(MergerOfferBox, AFailedOfferWithinAYearIsRefusedWithText388) {
  GetCompany(offerorId)->lastMergerAttempt = gGameState.Minute > 0 ? gGameState.Minute : 1;
  Key(SDLK_RETURN, 13);  // closes the refusal
  EXPECT_EQ(OfferMerger(offerorId), 0);
  EXPECT_EQ(gBoxText, GetText(388));
  EXPECT_NE(gBoxText, "");
  EXPECT_TRUE(gPosted.empty());
  EXPECT_TRUE(script.empty());
}

}  // namespace
