// Placeholders for multiplayer operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "net/session.h"


int PromptChatMessage() { return 0; }
