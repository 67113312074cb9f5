# The screens' fixture game, written at test time by the headless runner
# into <build>/screens_fixture/fixture.gm2 for the tests that load it.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screens_fixture)
add_test(NAME screens_fixture_game
  COMMAND fvntool world run --seed 1830 ${CMAKE_SOURCE_DIR}/tests/e2e/screens/fixture.script
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/screens_fixture)
set_tests_properties(screens_fixture_game PROPERTIES
  FIXTURES_SETUP screens_fixture_game
  ENVIRONMENT "FVN_DATA=${CMAKE_BINARY_DIR}/sample;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")

# The screen manager and the screens' test support, on the real game library
# over the toolkit's fakes. The screen manager's calls of the company
# screens' fills are wrapped, so that the test records them.
fvn_add_test(screens_screen_manager
  SOURCES ${dir}/screen_manager_screentest.cpp ${dir}/screen_support_screentest.cpp
  LIBS -Wl,--wrap=_Z23FillCompanyDetailWindowv -Wl,--wrap=_Z21FillCompanyListWindowv
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
# The company screens on the fixture game, the texts they draw recorded
# through a wrapped DrawText.
fvn_add_test(screens_company
  SOURCES ${dir}/company_screens_screentest.cpp
  LIBS -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii
  PROPERTIES FIXTURES_REQUIRED screens_fixture_game)
