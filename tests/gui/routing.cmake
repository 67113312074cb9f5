# Messages, routing, the control base and windows, linked alone with
# recording fakes of the window manager, the screens and the game state.
fvn_add_test(gui_routing NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/gui/messages.cpp
    ${CMAKE_SOURCE_DIR}/gui/hot_keys.cpp
    ${CMAKE_SOURCE_DIR}/gui/control.cpp
    ${CMAKE_SOURCE_DIR}/gui/window.cpp
    ${CMAKE_SOURCE_DIR}/gui/gui_hooks.cpp
    ${CMAKE_SOURCE_DIR}/engine/frame_pacing.cpp
    ${CMAKE_SOURCE_DIR}/sim/notification_queue.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_command.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${dir}/routing_fakes.cpp
    ${dir}/routing_isotest.cpp)
