# Game time and the game state block, linked alone with the simulation's
# recording fakes: no SDL, no display.
fvn_add_test(sim_time_state NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/game_time.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_speed.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state_defaults.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${dir}/game_time_isotest.cpp
    ${dir}/game_state_isotest.cpp
    ${dir}/fakes_isotest.cpp)
target_link_libraries(sim_time_state PRIVATE fvn_sim_fakes)
