// The dialog commands of screen_view (screen_view_dialogs.cpp); each returns
// the program's status.
#pragma once

int RunDialogs();
