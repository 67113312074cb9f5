// The port-support library: configuration store and INI files, command line,
// folders, start-up with the external tools and the crash handler, the own
// network address, and the X window services.
//
// All functions carry the tarn_ prefix (the INI library ini_) and report in
// English literals on stdout and stderr, never through language texts. Start:
// main calls tarn_setgameinfo, tarn_registeroptions, tarn_addoption for the
// game's own options, then tarn_init; after the media library starts,
// tarn_installclipboardfilter.
#pragma once

#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_ini.h"
#include "engine/tarn/tarn_options.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "engine/tarn/tarn_x11.h"
