/*
 * Holds the toolkit's hooks, all null until they are set.
 */
#include "gui/gui_hooks.h"

GuiHooks gGuiHooks = {};
int (*gShowNotificationHook)(NotificationNode* node) = nullptr;
