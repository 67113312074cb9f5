# The simulation's test support (tests/sim/support).
#
# fvn_sim_fakes: the recording fakes, for tests that link simulation sources
# alone. Each file fakes one subsystem, and only the members a test needs are
# pulled from the archive.
file(GLOB SIM_FAKE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/*.cpp)
list(FILTER SIM_FAKE_SOURCES EXCLUDE REGEX "/(small_world|rail_world|busy_world|ledger_journal|ledger_journal_line|lockstep_session)\\.cpp$")
add_library(fvn_sim_fakes STATIC ${SIM_FAKE_SOURCES})
target_include_directories(fvn_sim_fakes PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/support)
target_link_libraries(fvn_sim_fakes PUBLIC fvn_flags GTest::gtest)

# fvn_sim_world: the small-world builder over the real game library, the
# generated rail network on it, and the busy world around that network.
add_library(fvn_sim_world STATIC ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/small_world.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/rail_world.cpp ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/busy_world.cpp)
target_include_directories(fvn_sim_world PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/sim/support)
target_link_libraries(fvn_sim_world PUBLIC fvn_game_api)

# fvn_ledger_journal: the journal of every money movement and the checks of
# the books against it, over the real game library.
add_library(fvn_ledger_journal STATIC ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/ledger_journal.cpp)
target_include_directories(fvn_ledger_journal PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/sim/support)
target_link_libraries(fvn_ledger_journal PUBLIC fvn_game_api)

# The runner for tests: fvntool with the "journal" line.
add_executable(fvntool_journal ${CMAKE_SOURCE_DIR}/tools/fvntool/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/ledger_journal_line.cpp)
target_link_libraries(fvntool_journal PRIVATE fvntool_objects fvn_ledger_journal fvn_movie_writer ${FVN_TEST_GAME})

# Tests of the simulation on a small real world (*_worldtest.cpp).
file(GLOB SIM_WORLD_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sim/*_worldtest.cpp)
foreach(src ${SIM_WORLD_TESTS})
  get_filename_component(topic ${src} NAME_WE)
  fvn_add_test(sim_${topic} SOURCES ${src} LIBS fvn_sim_world fvn_ledger_journal)
endforeach()
