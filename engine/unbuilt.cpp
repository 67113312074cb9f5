// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/engine_core.h"


// Diagnostics.
void WriteLog(const char*, i32, i32, i32, i32, i32, i32, i32, i32, i32) {}
