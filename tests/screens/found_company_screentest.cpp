// The found company dialog on the fixture game (1841): the local player 4
// chairs Tester_Lines (company 1). Texts are numbered ("T<n>"); refusals are
// answered by AnswerBox, the dialog itself is worked by a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "scenario/editor_services.h"
#include "screens/found_company.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/support/test_pipe.h"
#include "support/screen_support.h"
#include "world/world_pools.h"

namespace {

enum : i32 { LOCAL_PLAYER = 4 };

// A test here starts from a state in which the opening checks pass, then spoils what it is about.
// ShowNewCompanyDialog returns once the dialog is closed, so the script steps are queued before
// the call. They copy what they see into locals while the controls exist, and the locals are
// checked afterwards.
class FoundCompanyTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    ASSERT_EQ(gLocalPlayerId, LOCAL_PLAYER);
    ASSERT_NE(gPreferences, nullptr);
    gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = 1;
    gGameState.MarginOption = 0;
    Local()->foundingMinute = gGameState.Minute - FOUNDING_WAIT_MINUTES;
    Local()->cash = 1500000;
    // With no remembered logo or name the dialog falls back to a free logo and a numbered default
    // name.
    gPreferences->lastLogo = -1;
    memset(gPreferences->lastCompanyName, 0, sizeof gPreferences->lastCompanyName);
    ClearJournals();
  }
  void TearDown() override {
    // The script ends before the base teardown. The editor mode is cleared because one opening
    // case turns it on.
    screentest::EndScript();
    gEditorMode = 0;
    ScreenTest::TearDown();
  }

  static Player* Local() { return GetPlayer(LOCAL_PLAYER); }
  static i32 Frame(i32 id) {
    auto* picture = static_cast<Picture*>(FindControl(id));
    return picture ? picture->frame : -1;
  }
  static std::string TextOf(i32 id) {
    auto* field = static_cast<EditField*>(FindControl(id));
    return field && field->text ? field->text : "";
  }
  static ScrollBar* Bar(i32 id) { return static_cast<ScrollBar*>(FindControl(id)); }
  // The player types a name into the field and ends it with Enter.
  static void TypeName(const char* name) {
    // The caption is set at once, but the command that ends the typing goes through the event
    // queue, so its effects are looked for in a later script step.
    gFoundingDialog.window->Send(MSG_SET_CAPTION, FOUND_NAME_FIELD, reinterpret_cast<intptr_t>(name), 0);
    InputEvent event{};
    event.type = MSG_COMMAND;
    event.id = FOUND_NAME_FIELD;
    PostEvent(&event);
  }
  // The script works the dialog; a dialog that outlives it is cancelled.
  void Script() {
    // Script steps work the dialog here instead of AnswerBox, so the observer is taken out. Tests
    // call this before they queue their steps.
    gMessageBoxObserver = nullptr;
    screentest::UseScript(3000, [this] { ClickControl(MB_BUTTON_SECOND); });
  }
  // The type is the little-endian number in the first four bytes; a shorter record is passed over
  // rather than read beyond its end.
  std::vector<std::vector<u8>> CommandsOfType(i32 type) const {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Commands())
      if (c.size() >= 4 && static_cast<i32>(LoadLe32(c.data())) == type) found.push_back(c);
    return found;
  }
  static std::string Name(const std::vector<u8>& command) {
    return std::string(reinterpret_cast<const char*>(command.data() + 13));
  }
};

TEST(FoundingSliders, RangesFollowTheMoneyAndTheInvestment) {
  // A range is the least amount, the greatest and the number of slider positions, both ends
  // counted. With 999999 the steps are 10000 wide and the top is cut to 990000: (990000 - 100000)
  // / 10000 + 1 = 90 positions. With 1500000 the steps are 100000 wide, which gives 15.
  const struct {
    i32 money;
    FoundingSliderRange range;
    i32 middle;
  } kInvestments[] = {
      {100000, {100000, 100000, 1}, 100000},        {999999, {100000, 990000, 90}, 540000},
      {1500000, {100000, 1500000, 15}, 800000},     {99999999, {1000000, 99000000, 99}, 50000000},
      {100000000, {10000000, 100000000, 10}, 50000000},
  };
  for (const auto& c : kInvestments) {
    const FoundingSliderRange range = InvestmentRange(c.money);
    EXPECT_EQ(range, c.range) << c.money;
    // The middle position is rounded down: 90 positions give 89 / 2 = 44, and 100000 + 44 * 10000
    // = 540000.
    EXPECT_EQ(SliderAmount(range, (range.positions - 1) / 2), c.middle) << c.money;
  }
  const struct {
    i32 investment;
    f32 credit;
    FoundingSliderRange range;
  } kOutside[] = {
      {800000, 1.0f, {0, 800000, 81}},           // 500000 - 800000 is below 0
      {100000, 0.0f, {50000, 100000, 6}},         // 200000 - investment
      {300000, 2.0f, {200000, 600000, 41}},      // half of the credit
      {10000000, 5.0f, {0, 4000000, 41}},        // the credit capped at 4000000
      {450000, 0.0f, {25000, 50000, 26}},        // the least range
  };
  for (const auto& c : kOutside) EXPECT_EQ(OutsideCapitalRange(c.investment, c.credit), c.range) << c.investment;
  // A range of one step has a middle position of half a step.
  const FoundingSliderRange oneStep{10000, 11000, 3};
  EXPECT_EQ(SliderAmount(oneStep, 0), 10000);
  EXPECT_EQ(SliderAmount(oneStep, 1), 10500);
  EXPECT_EQ(SliderAmount(oneStep, 2), 11000);
  EXPECT_EQ(SliderPositionOf(oneStep, 10500), 1);
  // Amounts outside the range sit at its ends.
  EXPECT_EQ(SliderPositionOf({0, 800000, 81}, 900000), 80);
  EXPECT_EQ(SliderPositionOf({0, 800000, 81}, -5), 0);
  // Steps are 10000 wide here, so 415000 is 41 and a half steps and is placed at 41, not rounded
  // up.
  EXPECT_EQ(SliderPositionOf({0, 800000, 81}, 415000), 41);
}

// Where a case breaks more than one condition, the text that comes up shows which check runs
// first: the company limit comes before the wait, and the wait before the money.
TEST_F(FoundCompanyTest, OpeningChecksRefuseInTheirOrder) {
  const struct {
    const char* name;
    void (*set)();
    const char* box;
  } kCases[] = {
      {"chairing without the rule", [] { gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = 0; }, "T2863"},
      {"founded 967679 minutes ago, no money",
       [] {
         GetPlayer(LOCAL_PLAYER)->foundingMinute = gGameState.Minute - (FOUNDING_WAIT_MINUTES - 1);
         GetPlayer(LOCAL_PLAYER)->cash = 0;
       },
       "T2708"},
      {"in the editor just after founding, 99999",
       [] {
         // The editor lifts the wait but not the money check: 99999 is one short of the least
         // 100000.
         gEditorMode = 1;
         GetPlayer(LOCAL_PLAYER)->foundingMinute = gGameState.Minute;
         GetPlayer(LOCAL_PLAYER)->cash = 99999;
       },
       "T145 $100,000"},
      {"99999 with margin trading",
       [] {
         gGameState.MarginOption = 1;
         gGameState.RuleFlags[RULE_MARGIN_BUYING] = 1;
         GetPlayer(LOCAL_PLAYER)->cash = 99999;
       },
       "T2317 $100,000"},
      {"36 companies, no money, just after founding",
       [] {
         while (CountActiveCompanies() < MAX_ACTIVE_COMPANIES) ASSERT_NE(FoundCompany(0, -1, "Filler", 500000), 0);
         // The wait and the money fail here too. The filler companies stay for the rest of the
         // test, so this case has to be last.
         GetPlayer(LOCAL_PLAYER)->foundingMinute = gGameState.Minute;
         GetPlayer(LOCAL_PLAYER)->cash = 0;
       },
       "T144 36"},
  };
  for (const auto& c : kCases) {
    gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = 1;
    gGameState.MarginOption = 0;
    gEditorMode = 0;
    Local()->foundingMinute = gGameState.Minute - FOUNDING_WAIT_MINUTES;
    Local()->cash = 1500000;
    c.set();
    // The journals are cleared and the companies counted after set(), so the fillers of the last
    // case do not pass for effects of the dialog.
    ClearJournals();
    const i32 before = CountActiveCompanies();
    AnswerBox(c.box, MB_BUTTON_SINGLE);
    EXPECT_EQ(ShowNewCompanyDialog(0), 0) << c.name;
    ASSERT_EQ(Boxes().size(), 1u) << c.name;
    EXPECT_EQ(Boxes()[0].text, c.box) << c.name;
    EXPECT_TRUE(Commands().empty()) << c.name;
    EXPECT_EQ(CountActiveCompanies(), before) << c.name;
  }
}

TEST_F(FoundCompanyTest, TheLeastMoneyOpensWithOneInvestmentPosition) {
  Local()->cash = 100000;
  Script();
  i32 positions = -1;
  std::string amount;
  screentest::Then([&] {
    positions = Bar(FOUND_INVESTMENT_BAR)->positionCount;
    amount = TextOf(FOUND_INVESTMENT_AMOUNT);
  });
  screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
  EXPECT_EQ(ShowNewCompanyDialog(0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(positions, 1);
  EXPECT_EQ(amount, "$100,000");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(FoundCompanyTest, FoundingPostsTheSlidersNameAndLogo) {
  // Free logos are numbered from 1, so the count itself names the last one. Stepping back from the
  // first must wrap round to it.
  const i32 firstFree = GetFreeCompanyLogo(1, 0);
  const i32 lastFree = GetFreeCompanyLogo(CountFreeCompanyLogos(0), 0);
  gPreferences->lastLogo = firstFree;
  const i32 serial = gGameState.CompanySerial;
  const f32 credit = GetPlayerCreditFactor(Local());
  Script();
  i32 shownLogo = -1, wrappedLogo = -1, investmentPosition = -1, outsidePosition = -1;
  std::string proposed, investmentText, movedOutsideText;
  i32 outsideBefore = 0, outsideAfter = 0, outsidePositionAfter = -1;
  screentest::Then([&] {
    shownLogo = Frame(FOUND_LOGO_PICTURE);
    proposed = TextOf(FOUND_NAME_FIELD);
    investmentPosition = Bar(FOUND_INVESTMENT_BAR)->position;
    outsidePosition = Bar(FOUND_OUTSIDE_BAR)->position;
    investmentText = TextOf(FOUND_INVESTMENT_AMOUNT);
    outsideBefore = gFoundingDialog.outsideCapital;
    ClickControl(FOUND_LOGO_PREVIOUS);
  });
  screentest::Then([&] {
    wrappedLogo = Frame(FOUND_LOGO_PICTURE);
    // Moving the investment places the outside slider by its amount in the new range.
    gFoundingDialog.window->Send(MSG_SELECT, FOUND_INVESTMENT_BAR, 0, 0);
    // Send works at once, so the results can be read here. Position 0 is the least investment,
    // 100000.
    outsideAfter = gFoundingDialog.outsideCapital;
    outsidePositionAfter = Bar(FOUND_OUTSIDE_BAR)->position;
    movedOutsideText = TextOf(FOUND_OUTSIDE_AMOUNT);
    TypeName("Northern Star Railroad of the Great Plains");
  });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  EXPECT_EQ(ShowNewCompanyDialog(0), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(shownLogo, firstFree);
  EXPECT_EQ(wrappedLogo, lastFree);
  // The 40 default names go round with the company serial: a serial of 41 proposes T1322.
  EXPECT_EQ(proposed, "T" + std::to_string(1321 + serial % 40));
  // 1500000 in cash gives 15 positions, and (15 - 1) / 2 = 7 stands for 100000 + 7 * 100000 =
  // 800000.
  EXPECT_EQ(investmentPosition, 7);
  EXPECT_EQ(investmentText, "$800,000");
  const FoundingSliderRange outside = OutsideCapitalRange(800000, credit);
  EXPECT_EQ(outsidePosition, (outside.positions - 1) / 2);
  EXPECT_EQ(outsideBefore, SliderAmount(outside, (outside.positions - 1) / 2));
  const FoundingSliderRange moved = OutsideCapitalRange(100000, credit);
  // The amount is carried over, not the position. It is looked up in the range for 100000 and held
  // to its ends, and the capital is then taken from the position found, so it may differ from the
  // amount before.
  EXPECT_EQ(outsidePositionAfter, SliderPositionOf(moved, outsideBefore));
  EXPECT_EQ(outsideAfter, SliderAmount(moved, outsidePositionAfter));
  char money[32];
  EXPECT_EQ(movedOutsideText, FormatMoney(money, sizeof money, outsideAfter, MONEY_WHOLE, 20));
  // The choices are in the preferences at once.
  EXPECT_EQ(gPreferences->lastLogo, lastFree);
  EXPECT_STREQ(gPreferences->lastCompanyName, "Northern Star Railroad of the ");
  const auto posted = CommandsOfType(CMD_FOUND_COMPANY);
  ASSERT_EQ(posted.size(), 1u);
  const std::vector<u8>& c = posted[0];
  ASSERT_EQ(c.size(), static_cast<size_t>(FOUND_COMMAND_BYTES));
  EXPECT_EQ(static_cast<i32>(LoadLe32(c.data() + 4)), FOUND_COMMAND_BYTES);
  EXPECT_EQ(c[12], LOCAL_PLAYER);
  EXPECT_EQ(Name(c), "Northern Star Railroad of the ");
  // Thirty characters from byte 13 end at byte 42, so byte 43 is the closing zero.
  EXPECT_EQ(c[43], 0);
  EXPECT_EQ(c[44], lastFree);
  // The first amount is the whole capital, the founder's 100000 plus the outside capital; the
  // second is the founder's part alone.
  EXPECT_EQ(static_cast<i32>(LoadLe32(c.data() + 45)), 100000 + outsideAfter);
  EXPECT_EQ(static_cast<i32>(LoadLe32(c.data() + 49)), 100000);
  // Single play executes it: the local player chairs the new company.
  const Company* company = GetLiveCompany(Local()->chairedCompany);
  ASSERT_NE(company, nullptr);
  EXPECT_STREQ(company->name, "Northern Star Railroad of the ");
  EXPECT_EQ(company->logo, lastFree);
  // The founding used up the proposed default name: the next dialog proposes the next one.
  EXPECT_EQ(gGameState.CompanySerial, serial + 1);
  // The name typed above is now the remembered one, so it is blanked to get a numbered default
  // again. The founding minute goes back by a full wait, or the second opening could be refused.
  memset(gPreferences->lastCompanyName, 0, sizeof gPreferences->lastCompanyName);
  Local()->foundingMinute = gGameState.Minute - FOUNDING_WAIT_MINUTES;
  std::string next;
  screentest::Then([&] { next = TextOf(FOUND_NAME_FIELD); });
  screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
  EXPECT_EQ(ShowNewCompanyDialog(0), 0);
  EXPECT_EQ(next, "T" + std::to_string(1321 + (serial + 1) % 40));
}

TEST_F(FoundCompanyTest, CancellingPostsNothingKeepsTheChoicesAndProposesTheSameName) {
  const Company* chaired = GetLiveCompany(Local()->chairedCompany);
  ASSERT_NE(chaired, nullptr);
  gPreferences->lastLogo = chaired->logo;  // taken: the random free one stays
  const i32 serial = gGameState.CompanySerial;
  const i32 companies = CountActiveCompanies();
  // One queue serves both dialogs below: the first three steps end with the cancel of the first,
  // the last two belong to the second.
  Script();
  std::vector<std::string> proposed;
  i32 shownLogo = -1, nextLogo = -1;
  screentest::Then([&] {
    proposed.push_back(TextOf(FOUND_NAME_FIELD));
    shownLogo = Frame(FOUND_LOGO_PICTURE);
    ClickControl(FOUND_LOGO_NEXT);
  });
  screentest::Then([&] { nextLogo = Frame(FOUND_LOGO_PICTURE); });
  screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
  screentest::Then([&] { proposed.push_back(TextOf(FOUND_NAME_FIELD)); });
  screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
  EXPECT_EQ(ShowNewCompanyDialog(0), 0);
  EXPECT_EQ(ShowNewCompanyDialog(0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_NE(shownLogo, chaired->logo);
  // With a single free logo the next one is the same picture, so a change is expected just when
  // there are more.
  EXPECT_EQ(CountFreeCompanyLogos(0) > 1, nextLogo != shownLogo);
  EXPECT_EQ(gPreferences->lastLogo, nextLogo);
  const std::string name = "T" + std::to_string(1321 + serial % 40);
  EXPECT_EQ(proposed, (std::vector<std::string>{name, name}));
  EXPECT_EQ(gGameState.CompanySerial, serial);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(CountActiveCompanies(), companies);
}

TEST_F(FoundCompanyTest, RenamingOffersTheOwnLogoAndLeavesTheRecordAlone) {
  Company* company = GetCompany(1);
  // A byte copy of the whole record makes a change to any field show up, both while the dialog is
  // open and after the cancel.
  std::vector<u8> before(reinterpret_cast<u8*>(company), reinterpret_cast<u8*>(company) + sizeof(Company));
  const i32 ownLogo = company->logo;
  const std::string ownName = company->name;
  Script();
  i32 shownLogo = -1, nextLogo = -1;
  // Both start with the failing value, so a step that never ran cannot pass the test.
  bool sliders = true, untouched = false;
  std::string shownName;
  screentest::Then([&] {
    shownLogo = Frame(FOUND_LOGO_PICTURE);
    shownName = TextOf(FOUND_NAME_FIELD);
    sliders = FindControl(FOUND_INVESTMENT_BAR) || FindControl(FOUND_OUTSIDE_BAR);
    const Company* now = GetCompany(1);
    untouched = memcmp(now, before.data(), sizeof(Company)) == 0;
    ClickControl(FOUND_LOGO_NEXT);
  });
  screentest::Then([&] {
    nextLogo = Frame(FOUND_LOGO_PICTURE);
    TypeName("Tester Lines United");
  });
  screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
  EXPECT_EQ(ShowNewCompanyDialog(1), 0);
  EXPECT_EQ(shownLogo, ownLogo);
  EXPECT_EQ(shownName, ownName.substr(0, 30));
  EXPECT_FALSE(sliders);
  EXPECT_TRUE(untouched);
  EXPECT_EQ(memcmp(GetCompany(1), before.data(), sizeof(Company)), 0);
  EXPECT_TRUE(Commands().empty());
  // Again, confirmed: the name and the next logo are posted.
  screentest::Then([this] { ClickControl(FOUND_LOGO_NEXT); });
  screentest::Then([] { TypeName("Tester Lines United"); });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  EXPECT_EQ(ShowNewCompanyDialog(1), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  const auto posted = CommandsOfType(CMD_SET_COMPANY_NAME);
  ASSERT_EQ(posted.size(), 1u);
  ASSERT_EQ(posted[0].size(), static_cast<size_t>(IDENTITY_COMMAND_BYTES));
  // Byte 12 holds the company here, where the founding command holds the player. The name and the
  // logo sit at the same places in both.
  EXPECT_EQ(posted[0][12], 1);
  EXPECT_EQ(Name(posted[0]), "Tester Lines United");
  EXPECT_EQ(posted[0][44], nextLogo);
  EXPECT_STREQ(GetCompany(1)->name, "Tester Lines United");
  EXPECT_EQ(GetCompany(1)->logo, nextLogo);
}

TEST_F(FoundCompanyTest, ACompanyGoneUnderTheDialogGetsNoCommand) {
  Script();
  // The company is alive when the dialog opens and gone when it is confirmed. The confirm then
  // returns 0, as a cancel does, and no rename is posted.
  screentest::Then([] { DissolveCompany(GetCompany(2), 0); });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  EXPECT_EQ(ShowNewCompanyDialog(2), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_TRUE(CommandsOfType(CMD_SET_COMPANY_NAME).empty());
  // A company not in play opens nothing.
  EXPECT_EQ(ShowNewCompanyDialog(2), 0);
}

// The preferences file on disk: the preferred logo (the record's byte 467)
// and the last name (471) as the dialog chose them, read while it is open
// and after it was cancelled.
TEST_F(FoundCompanyTest, ChoicesReachThePreferencesFileAtOnceAlsoWhenCancelled) {
  // The file is read afresh on each call. One that cannot be opened gives no bytes, which the size
  // checks then report.
  auto file = [] {
    std::ifstream in(std::string(tarn_prefsdir()) + "/fvn_zqc.cfg", std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), {});
  };
  // Four bytes stand before the record in the file. The logo takes four bytes at 471 and the name
  // 31 at 475, closing zero included, so the file must have at least 506.
  constexpr size_t kLogoAt = 4 + 467, kNameAt = 4 + 471;
  Script();
  // The start values differ, so the two cannot match unless the steps have run.
  i32 logo = -1, logoOnDisk = -2;
  std::string nameOnDisk;
  screentest::Then([this] { ClickControl(FOUND_LOGO_NEXT); });
  screentest::Then([&] {
    logo = Frame(FOUND_LOGO_PICTURE);
    const std::vector<u8> bytes = file();
    ASSERT_GE(bytes.size(), kNameAt + 31);
    logoOnDisk = static_cast<i32>(LoadLe32(bytes.data() + kLogoAt));
    TypeName("Lakeside Line");
  });
  screentest::Then([&] {
    const std::vector<u8> bytes = file();
    ASSERT_GE(bytes.size(), kNameAt + 31);
    nameOnDisk = std::string(reinterpret_cast<const char*>(bytes.data() + kNameAt));
    ClickControl(MB_BUTTON_SECOND);
  });
  EXPECT_EQ(ShowNewCompanyDialog(0), 0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(logoOnDisk, logo) << "the logo is saved as it is chosen";
  EXPECT_EQ(nameOnDisk, "Lakeside Line") << "the name is saved as it is typed";
  // Read once more after the dialog has closed, to show that the cancel did not write the old
  // choices back.
  const std::vector<u8> after = file();
  ASSERT_GE(after.size(), kNameAt + 31);
  EXPECT_EQ(static_cast<i32>(LoadLe32(after.data() + kLogoAt)), logo) << "the cancel keeps the choices";
  EXPECT_STREQ(reinterpret_cast<const char*>(after.data() + kNameAt), "Lakeside Line");
  EXPECT_TRUE(Commands().empty());
}

// The founding the dialog posts, run on another machine that only gets the
// command (its local player is Rival's): both copies come out with the same
// company, founder and name counter.
TEST_F(FoundCompanyTest, TheFoundingGivesTheSameRecordsOnTwoCopies) {
  // The raw bytes of the company and its founder, then the serial and the company count. The
  // result is empty when the founder chairs no live company.
  auto records = [] {
    std::vector<u8> bytes;
    const Player* founder = GetPlayer(LOCAL_PLAYER);
    const Company* company = founder ? GetLiveCompany(founder->chairedCompany) : nullptr;
    if (!company) return bytes;
    const u8* c = reinterpret_cast<const u8*>(company);
    bytes.assign(c, c + sizeof(Company));
    const u8* p = reinterpret_cast<const u8*>(founder);
    bytes.insert(bytes.end(), p, p + sizeof(Player));
    AppendLe32(&bytes, static_cast<u32>(gGameState.CompanySerial));
    AppendLe32(&bytes, static_cast<u32>(CountActiveCompanies()));
    return bytes;
  };
  // The fork comes before the dialog opens, so the child has the game as it was before the
  // founding and learns of it through the pipe alone.
  Pipe link;
  const pid_t child = ForkPeer(
      [&](const Pipe& parent) {
        // The local ids differ from the parent's, so a founding that took the local player instead
        // of the one in the command would give different records.
        gLocalPlayerId = 5;  // Rival's machine
        gLocalCompanyId = 2;
        i32 type = 0;
        std::vector<u8> command;
        if (!parent.Receive(&type, &command, true) || command.size() != FOUND_COMMAND_BYTES) _exit(4);
        PostGameCommand(command.data());
        const std::vector<u8> bytes = records();
        parent.Send(1, bytes.data(), static_cast<i32>(bytes.size()));
      },
      &link);
  ASSERT_GE(child, 0);
  const i32 chaired = Local()->chairedCompany;
  Script();
  screentest::Then([] { TypeName("Lakeside Line"); });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  EXPECT_EQ(ShowNewCompanyDialog(0), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  const auto posted = CommandsOfType(CMD_FOUND_COMPANY);
  ASSERT_EQ(posted.size(), 1u);
  link.Send(1, posted[0].data(), static_cast<i32>(posted[0].size()));
  std::vector<u8> other;
  ASSERT_TRUE(FinishPeer(&link, child, &other));
  // Without a new company both sides could still agree, on the records of the old one. Two empty
  // results would compare equal as well, hence the check below.
  ASSERT_NE(Local()->chairedCompany, chaired) << "the founder chairs the new company";
  const std::vector<u8> mine = records();
  ASSERT_FALSE(mine.empty());
  EXPECT_TRUE(other == mine) << "the copies' records differ";
}

}  // namespace
