// The ten numbered file slots: streams on files or memory buffers.
#pragma once

// Closes every open slot and frees its buffers.
void CloseAllFileSlots();
