// Fakes of the file slots for tests that link real record pools but never
// save them: nothing moves.
#include "engine/file_slot.h"

int WriteFileSlot(int, const void*, int) { return 0; }
int ReadFileSlot(int, void*, int) { return 0; }
