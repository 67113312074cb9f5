// The message boxes, the newspaper and the session of the scenario event tests.
#include "event_fakes.h"

#include <memory>

#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "net/session.h"
#include "screens/screen_services.h"

namespace eventfakes {
std::vector<Box> boxes;
std::vector<std::string> stories;
i32 answer = MB_BUTTON_FIRST;
i32 sessionPlayers = 0;
void Reset() {
  boxes.clear();
  stories.clear();
  answer = MB_BUTTON_FIRST;
  sessionPlayers = 0;
}
}  // namespace eventfakes

namespace {
// A button that only keeps the caption it is given.
class CaptionRecorder : public Control {
 public:
  // No font or bank: nothing is drawn.
  CaptionRecorder(i32 id, std::string* caption) : caption_(caption) { rec.id = static_cast<u16>(id); }
  // Answers 0 for a caption sent to its own id and 1 for everything else, so two recorders in one
  // window do not take each other's text.
  int HandleMessage(InputEvent* msg) override {
    if (msg->type != MSG_SET_CAPTION || msg->id != rec.id) return 1;
    *caption_ = reinterpret_cast<const char*>(msg->a);
    return 0;
  }
  void Draw() override {}

 private:
  std::string* caption_;
};
}  // namespace

int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback draw, MessageBoxCallback,
               i32, i32) {
  // A null text is recorded as an empty string, since std::string cannot be built from null.
  eventfakes::Box box{text ? text : "", style, "", ""};
  if (draw) {
    // The draw callback sets captions on buttons by id, so a temporary window with both recorders
    // must exist before it runs. The captions land directly in box, which is why box is stored
    // after the callback.
    Window window;
    Control* buttons[2] = {new CaptionRecorder(MB_BUTTON_FIRST, &box.first),
                           new CaptionRecorder(MB_BUTTON_SECOND, &box.second)};
    for (Control* button : buttons) window.AddControl(button);
    draw(&window, 0, 0, 0, 0);
    for (Control* button : buttons) window.RemoveControl(button);
  }
  eventfakes::boxes.push_back(box);
  return eventfakes::answer;
}

i32 AddNewsStory(const char* headline, const char* body, i32) {
  eventfakes::stories.push_back(std::string(headline) + "|" + body);
  // The result is the count after adding: 1 for the first story, 2 for the second.
  return static_cast<i32>(eventfakes::stories.size());
}

i32 GetSessionPlayerCount() { return eventfakes::sessionPlayers; }
