#include "gui/gui_hooks.h"

GuiHooks gGuiHooks = {};
