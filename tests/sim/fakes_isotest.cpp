// The contract of the simulation's recording fakes that later tests lean on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "sim/command_batch.h"
#include "sim/game_state.h"
#include "sim_fakes.h"

namespace {

// Checks the recording fakes by themselves: network role and message capture, scripted message box
// answers, fired triggers, and the check on gScreenUpdateLock. Each test starts with
// simfakes::Reset, because the fakes and the game globals are shared by the whole program, then
// calls the faked game functions and reads back what was recorded.
TEST(SimFakes, SessionRolesAndCapturedMessages) {
  simfakes::Reset();
  EXPECT_EQ(GetSessionPlayerCount(), 1);
  EXPECT_EQ(IsSessionHost(), 0);
  EXPECT_EQ(GetRulesVersion(), 9012);
  simfakes::SetNetRole(simfakes::NetRole::Host, 3, 9008);
  EXPECT_EQ(GetSessionPlayerCount(), 3);
  EXPECT_EQ(IsSessionHost(), 1);
  EXPECT_EQ(GetRulesVersion(), 9008);
  EXPECT_EQ(gSessionOpen, 1);
  simfakes::SetNetRole(simfakes::NetRole::Client, 2);
  EXPECT_EQ(IsSessionHost(), 0);
  u8 payload[3] = {1, 2, 3};
  SendNetMessage(NET_COMMAND, 0, payload, 3);
  payload[0] = 9;  // the fake keeps its own copy
  ASSERT_EQ(simfakes::sentMessages.size(), 1u);
  EXPECT_EQ(simfakes::sentMessages[0].data, (std::vector<u8>{1, 2, 3}));
  gGameState.Minute = 500;
  EXPECT_EQ(GetGrantedMinute(0), 500);
  simfakes::scriptedGrant = 777;
  EXPECT_EQ(GetGrantedMinute(0), 777);
  simfakes::Reset();
  EXPECT_EQ(gSessionOpen, 0);
  EXPECT_TRUE(simfakes::sentMessages.empty());
  // The scripted 777 is dropped, so the grant follows Minute again; it still reads 500 because
  // Reset leaves gGameState.Minute alone, which is why the test zeroes it itself.
  EXPECT_EQ(GetGrantedMinute(0), 500);
  gGameState.Minute = 0;
}

TEST(SimFakes, MessageBoxAnswersInOrderAndRecordsTextAndStyle) {
  simfakes::Reset();
  simfakes::messageBoxAnswers = {MB_BUTTON_SECOND, MB_BUTTON_FIRST};
  EXPECT_EQ(MessageBox("first", 3, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0), MB_BUTTON_SECOND);
  EXPECT_EQ(MessageBox("second", 2, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0), MB_BUTTON_FIRST);
  // Both scripted answers are used up, so the fake falls back to the single button.
  EXPECT_EQ(MessageBox("third", 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0), MB_BUTTON_SINGLE);
  ASSERT_EQ(simfakes::messageBoxes.size(), 3u);
  EXPECT_EQ(simfakes::messageBoxes[1].text, "second");
  EXPECT_EQ(simfakes::messageBoxes[1].style, 2);
  FireEvents(3);
  FireEvents(0);
  EXPECT_EQ(simfakes::firedTriggers, (std::vector<i32>{3, 0}));
}

TEST(SimFakes, ScreenLockCheckCatchesAnUnbalancedStep) {
  simfakes::Reset();
  simfakes::ExpectScreenLockBalanced([] { ++gScreenUpdateLock, --gScreenUpdateLock; }, "balanced");
  // The expected failure is swallowed here, but the lock stays at 1 until the Reset below.
  EXPECT_NONFATAL_FAILURE(simfakes::ExpectScreenLockBalanced([] { ++gScreenUpdateLock; }, "raised"),
                          "raised left gScreenUpdateLock changed");
  simfakes::Reset();
  EXPECT_EQ(gScreenUpdateLock, 0);
}

}  // namespace
