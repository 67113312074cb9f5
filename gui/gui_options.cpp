/*
 * Owns the toolkit's options record, which the first reset allocates and each reset returns to its
 * defaults.
 */
#include <cstdlib>

#include "gui/window_manager.h"

GuiOptions* gGuiOptions = nullptr;
i32 gSoftwarePointer = 0;

void ResetGuiOptions() {
  if (!gGuiOptions) {
    gGuiOptions = static_cast<GuiOptions*>(malloc(sizeof(GuiOptions)));
    if (!gGuiOptions) abort();
  }
  *gGuiOptions = GuiOptions{};
  gGuiOptions->valid = 1;
  gSoftwarePointer = 0;
}
