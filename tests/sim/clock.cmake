# The game clock, the period ends and the synch sums, linked alone with the
# simulation's recording fakes: no SDL, no display.
fvn_add_test(sim_clock NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/game_clock.cpp
    ${CMAKE_SOURCE_DIR}/sim/synch.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_time.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_speed.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${dir}/game_clock_isotest.cpp
    ${dir}/synch_isotest.cpp)
target_link_libraries(sim_clock PRIVATE fvn_sim_fakes)
