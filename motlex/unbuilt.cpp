// The movie reader's operations are not built yet.
#include "motlex.h"
