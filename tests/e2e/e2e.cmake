# End-to-end tests: the real programs, run as a player or a maintainer would.
# Closes a window as a window manager's close button does.
add_executable(x_close_window ${CMAKE_CURRENT_SOURCE_DIR}/e2e/x_close_window.cpp)
target_link_libraries(x_close_window PRIVATE fvn_flags X11::X11)

# Reads the cursor the X server shows, through XFixes.
add_executable(x_cursor_image ${CMAKE_CURRENT_SOURCE_DIR}/e2e/x_cursor_image.cpp)
target_link_libraries(x_cursor_image PRIVATE fvn_flags X11::X11 X11::Xfixes)

# Grabs a rectangle of the screen into a PNG file, cheaply. Built
# without the sanitizers, whose start-up would cost more than the grab: the
# scripts run it many times a second while they wait.
add_executable(x_grab ${CMAKE_CURRENT_SOURCE_DIR}/e2e/x_grab.cpp)
target_compile_options(x_grab PRIVATE -Wall -Wextra -O2 $<$<BOOL:${FVN_WERROR}>:-Werror>)
target_link_libraries(x_grab PRIVATE X11::X11 ZLIB::ZLIB)
# Compares two such grabs, outside rectangles or inside a crop, for the
# scripts' waits; built like x_grab for the same reason.
add_executable(png_alike ${CMAKE_CURRENT_SOURCE_DIR}/e2e/png_alike.cpp)
target_compile_options(png_alike PRIVATE -Wall -Wextra -O2 $<$<BOOL:${FVN_WERROR}>:-Werror>)
target_link_libraries(png_alike PRIVATE ZLIB::ZLIB)

# The screens' program: the real game on a screen mode of the script's
# choice, driven by lines on standard input, and the toolkit's dialogs.
add_executable(screen_view ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screen_view.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/screen_view_dialogs.cpp ${CMAKE_CURRENT_SOURCE_DIR}/e2e/game_start.cpp)
target_link_libraries(screen_view PRIVATE fvn_game)
# Its "fileopt" line tells the name the file options saved or loaded; the
# year-end book opens only when asked for.
target_link_options(screen_view PRIVATE -Wl,--wrap=_Z8SaveGamePKci -Wl,--wrap=_Z8LoadGamePKci
  -Wl,--wrap=_Z17ShowYearEndReportv)

set(FVN_E2E_ENV
  "FVN_BIN=$<TARGET_FILE:fvn>"
  "FVNTOOL_BIN=$<TARGET_FILE:fvntool>"
  "FVNTOOL_JOURNAL_BIN=$<TARGET_FILE:fvntool_journal>"
  "X_CLOSE_WINDOW_BIN=$<TARGET_FILE:x_close_window>"
  "X_CURSOR_IMAGE_BIN=$<TARGET_FILE:x_cursor_image>"
  "X_GRAB_BIN=$<TARGET_FILE:x_grab>"
  "PNG_ALIKE_BIN=$<TARGET_FILE:png_alike>"
  "SCREEN_VIEW_BIN=$<TARGET_FILE:screen_view>"
  "FVN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "FVN_BUILD_SAMPLE=${CMAKE_BINARY_DIR}/sample"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
file(GLOB E2E_SCRIPTS CONFIGURE_DEPENDS ${dir}/*_e2e.sh)
foreach(script ${E2E_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${script})
  # The limits only stop a hung run: a sanitized build on two cores with a
  # second test beside it takes several times as long as an idle machine.
  set_tests_properties(e2e_${name} PROPERTIES ENVIRONMENT "${FVN_E2E_ENV}" TIMEOUT 600)
endforeach()
# Years of the whole economy under the sanitizers; the 36 campaign chapters,
# each played to its deadline; the sample set made again for each bad source.
set_tests_properties(e2e_fvntool_economy_years_e2e e2e_campaign_chapters_e2e e2e_fvntool_sample_e2e
  PROPERTIES TIMEOUT 900)
# The map editor's events run (an event made, its texts exported and
# imported, the scenario opened again and played to its win window) and its
# editing run (a drag, undo, redo, a save, the map opened again).
set_tests_properties(e2e_editor_events_e2e e2e_editor_edit_e2e PROPERTIES TIMEOUT 900)
# A whole first game from the intro on, with a delivery and a month of play
# at full speed; its own waits are bounded, this only stops a hung run.
set_tests_properties(e2e_first_game_e2e PROPERTIES TIMEOUT 1500)
# The end of a scenario in the same game: a chat code wins it (the win
# window, the play-on question, the high score), a second game is lost,
# played on, saved and loaded again, and quit.
add_test(NAME e2e_first_game_outcome_e2e COMMAND bash ${dir}/first_game_e2e.sh)
set_tests_properties(e2e_first_game_outcome_e2e PROPERTIES
  ENVIRONMENT "${FVN_E2E_ENV};FIRST_GAME_STEPS=1 9 10 8" TIMEOUT 900)

# Every X server of the tests comes from tests/support/with_xvfb.sh, which
# gives the media library its test environment; the second run plants a
# server started elsewhere and expects the check to find it.
add_test(NAME x_servers_check COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/x_servers_check.sh ${CMAKE_SOURCE_DIR})
add_test(NAME x_servers_check_self_test COMMAND bash ${CMAKE_SOURCE_DIR}/tests/support/x_servers_check.sh --self-test)

# The longest runs start first: a fresh build keeps no timings of an earlier
# run, and then ctest orders by COST, so that they do not come last and run
# alone on one core while the other idles.
set_tests_properties(e2e_first_game_e2e e2e_first_game_outcome_e2e e2e_campaign_chapters_e2e
  e2e_editor_edit_e2e e2e_editor_events_e2e e2e_editor_height_map_e2e e2e_campaign_from_setup_e2e
  e2e_company_finance_e2e e2e_company_screens_e2e e2e_fvntool_computer_opponents_e2e
  e2e_fvntool_economy_years_e2e e2e_fvntool_sample_e2e e2e_gallery_e2e e2e_save_typed_name_e2e
  PROPERTIES COST 1000)
