/*
 * Stores the text before the box opens, so GetNetMessage already returns it while the box is up;
 * null becomes an empty string.
 */
#include "net/net_message.h"

#include <string>

#include "gui/message_box.h"
#include "gui/window_manager.h"

namespace {
std::string gLastMessage;
const int kOneButtonStyle = 1;
}  // namespace

void ShowNetMessage(const char* text) {
  gLastMessage = text ? text : "";
  if (IsWindowManagerRunning())
    MessageBox(gLastMessage.c_str(), kOneButtonStyle, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

const char* GetNetMessage() { return gLastMessage.c_str(); }
