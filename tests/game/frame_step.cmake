# The controls are only named here, never made (so this
# test compiles the frame step itself): no type information to check casts against.
set_source_files_properties(${CMAKE_SOURCE_DIR}/game/frame_step.cpp PROPERTIES COMPILE_OPTIONS -fno-sanitize=vptr)
# The frame step, linked alone with recording fakes of the clock, the window
# manager, the screens, the map display and the sound mixer, on the fake clock.
fvn_add_test(game_frame_step NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/game/frame_step.cpp
    ${CMAKE_SOURCE_DIR}/engine/frame_pacing.cpp
    ${CMAKE_SOURCE_DIR}/engine/sound_table.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_speed.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/fake_platform.cpp
    ${dir}/frame_step_fakes.cpp
    ${dir}/frame_step_isotest.cpp)
