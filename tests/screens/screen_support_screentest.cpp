// The screens' test support itself: boxes answered by script (a button, a
// typed name, a prompt no script answers), the numbered language, and the
// command journal on the fixture game.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "byte_order.h"
#include "engine/language.h"
#include "gui/message_box.h"
#include "sim/game_command.h"
#include "support/screen_support.h"

namespace {

using screentest::Box;

class ScreenSupportTest : public screentest::ScreenTest {};

// The buffers are 31 bytes for a limit of 30, which leaves room for the closing zero. A typed
// answer overwrites what the buffer held, so "old" must be gone afterwards.
TEST_F(ScreenSupportTest, ScriptedBoxesEndWithTheirAnswersAndAreJournaled) {
  AnswerBox("Lay the line?", MB_BUTTON_SECOND);
  AnswerBox("Name the line", MB_BUTTON_FIRST, "Coast Line");
  AnswerBox("Your name", 0, "Tess");
  EXPECT_FALSE(AskYesNo("Lay the line?", 3, nullptr, 0, 0));
  char line[31] = "old";
  EXPECT_EQ(MessageBox("Name the line", 2, -1, -1, line, 30, -1, nullptr, nullptr, 0, 0), MB_BUTTON_FIRST);
  EXPECT_STREQ(line, "Coast Line");
  char name[31] = "";
  AskYesNo("Your name", MB_STYLE_EDIT, name, 30, 0);
  EXPECT_STREQ(name, "Tess");
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0].text, "Lay the line?");
  EXPECT_EQ(Boxes()[0].style, 3);
  EXPECT_EQ(Boxes()[0].answer, MB_BUTTON_SECOND);
  EXPECT_EQ(Boxes()[1].style, 2);
  EXPECT_EQ(Boxes()[2].style, MB_STYLE_EDIT);
}

TEST_F(ScreenSupportTest, ABoxNoScriptAnswersFailsTheTestAndIsCancelled) {
  i32 result = 0;
  // The macro catches the failure that the support code reports and passes only if it was raised
  // with this text.
  EXPECT_NONFATAL_FAILURE(result = MessageBox("Unexpected", 2, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0),
                          "a box no test answers: \"Unexpected\"");
  // The caller gets the second button, a cancel, while the journal keeps 0, so a box without a
  // script can be told from one cancelled by script.
  EXPECT_EQ(result, MB_BUTTON_SECOND);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].answer, 0);
}

TEST_F(ScreenSupportTest, NumberedTextsKeepTheirPlaceholders) {
  // Shows that the real text exists before the numbered one replaces it.
  ASSERT_STRNE(GetText(2937), "");
  UseNumberedLanguage();
  EXPECT_STREQ(GetText(2937), "T2937 %1 %2");
  EXPECT_STREQ(GetText(10), "T10 %1");
  EXPECT_STREQ(GetText(3999), "T3999");
}

TEST_F(ScreenSupportTest, ExecutedCommandsAreJournaledWhole) {
  ASSERT_TRUE(LoadFixture());
  ClearJournals();
  PostGameSpeedCommand(3);
  ASSERT_EQ(Commands().size(), 1u);
  // The journal holds the raw bytes: the command's number is a little-endian word at the start,
  // and the new speed is at byte 13.
  const std::vector<u8>& command = Commands()[0];
  ASSERT_EQ(command.size(), static_cast<size_t>(CMD_SET_SPEED_SIZE));
  EXPECT_EQ(LoadLeI32(command.data()), CMD_SET_SPEED);
  EXPECT_EQ(command[13], 3);
}

}  // namespace
