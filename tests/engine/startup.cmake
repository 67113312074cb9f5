# Start-up, the main loop, the engine core and the input queue, linked alone
# with recording fakes of every module they call.
fvn_add_test(engine_startup NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/game/game_main.cpp
    ${CMAKE_SOURCE_DIR}/engine/engine_core.cpp
    ${CMAKE_SOURCE_DIR}/engine/fatal_exit.cpp
    ${CMAKE_SOURCE_DIR}/engine/engine_state.cpp
    ${CMAKE_SOURCE_DIR}/engine/frame_pacing.cpp
    ${CMAKE_SOURCE_DIR}/engine/machine_info.cpp
    ${CMAKE_SOURCE_DIR}/engine/input_queue.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform.cpp
    ${CMAKE_SOURCE_DIR}/engine/search_roots.cpp
    ${CMAKE_SOURCE_DIR}/engine/surface.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_command.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/gui/gui_hooks.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/fake_platform.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp
    ${dir}/startup_fakes.cpp
    ${dir}/game_main_isotest.cpp
    ${dir}/engine_core_isotest.cpp
    ${dir}/input_queue_isotest.cpp)
