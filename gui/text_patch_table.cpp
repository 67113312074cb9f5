// Made by "fvntool win patches data/layouts" from the project's layout
// sources; do not edit. Rows: layout index, kind (0 caption, 1 status text),
// control id, language text number.
#include "gui/layout_file.h"

const TextPatch gTextPatches[] = {
    {20, 0, 134, 2844},
    {20, 1, 134, 2845},
    {25, 0, 3135, 1674},
    {25, 1, 3135, 1675},
    {39, 0, 4801, 2619},
};
const u32 gTextPatchCount = sizeof gTextPatches / sizeof gTextPatches[0];
