#include "sim/game_command.h"

#include <cstring>

void InitGameCommand(void* buffer, i32 type, i32 size) {
  memset(buffer, 0, static_cast<size_t>(size));
  GameCommandHeader header = {};
  header.type = type;
  header.size = size;
  memcpy(buffer, &header, 8);
}
