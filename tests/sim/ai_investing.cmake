# A computer player's trading alone, with recording fakes of the market, the
# pools, founding, the company turn and the messages.
fvn_add_test(sim_ai_investing NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/ai_investing.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${dir}/ai_investing_isotest.cpp)
