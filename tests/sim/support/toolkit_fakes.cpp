// Fakes of the window toolkit: a message box that answers a scripted button
// at once, and the screen update lock.
#include <gtest/gtest.h>

#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "sim_fakes.h"

namespace simfakes {

std::vector<ShownBox> messageBoxes;
// Answers are taken front first, one per box; once the queue is empty, boxes answer
// MB_BUTTON_SINGLE.
std::deque<int> messageBoxAnswers;

static void ResetToolkit() {
  messageBoxes.clear();
  messageBoxAnswers.clear();
  gScreenUpdateLock = 0;
}

// Compares with the value found on entry, not with 0, so fn may also run under a lock already
// held.
void ExpectScreenLockBalanced(const std::function<void()>& fn, const char* what) {
  i32 before = gScreenUpdateLock;
  fn();
  EXPECT_EQ(gScreenUpdateLock, before) << what << " left gScreenUpdateLock changed";
}

// The bool exists for its initialiser, which registers ResetToolkit before the tests run.
const bool kRegisteredToolkit = RegisterReset(ResetToolkit);

}  // namespace simfakes

using namespace simfakes;

i32 gScreenUpdateLock = 0;

int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32,
               i32) {
  calls.push_back("MessageBox(" + std::to_string(style) + ")");
  // Recorded before the answer is chosen, so unscripted boxes are logged too; a null text is
  // stored as "".
  messageBoxes.push_back({text ? text : "", style});
  if (messageBoxAnswers.empty()) return MB_BUTTON_SINGLE;
  int answer = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return answer;
}
int UpdateScreen(i32, i32) {
  calls.push_back("UpdateScreen");
  return 0;
}
void InvalidateScreen() { calls.push_back("InvalidateScreen"); }
