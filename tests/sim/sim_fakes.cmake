# The simulation's recording fakes (tests/sim/support), for tests that link
# simulation sources alone: each file fakes one subsystem, and only the
# members a test needs are pulled from the archive.
file(GLOB SIM_FAKE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/*.cpp)
add_library(fvn_sim_fakes STATIC ${SIM_FAKE_SOURCES})
target_include_directories(fvn_sim_fakes PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include
  ${CMAKE_CURRENT_SOURCE_DIR}/sim/support)
target_link_libraries(fvn_sim_fakes PUBLIC fvn_flags GTest::gtest)
