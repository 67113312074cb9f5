// Made by "fvntool win patches data/layouts" from the project's layout
// sources; do not edit. Rows: layout index, kind (0 caption, 1 status text),
// control id, language text number.
#include "gui/layout_file.h"

const TextPatch gTextPatches[] = {
    {12, 0, 4995, 4906},
    {13, 0, 4993, 4904},
    {20, 0, 134, 2844},
    {20, 1, 134, 2845},
    {22, 0, 4996, 4907},
    {23, 0, 4994, 4905},
    {25, 0, 3135, 1674},
    {25, 1, 3135, 1675},
    {29, 0, 4990, 4901},
    {30, 0, 4991, 4902},
    {34, 0, 4992, 4903},
    {39, 0, 4801, 2619},
};
const u32 gTextPatchCount = sizeof gTextPatches / sizeof gTextPatches[0];
