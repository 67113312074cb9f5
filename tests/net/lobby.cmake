# The game's set-up on one machine: the record's operations, the seats and
# the lobby commands on the real game library, with a fake session table, the
# session's start-up steps, the setup screen's displays and the world's start
# replaced at link time by the recording fakes of tests/net/lobby (their
# definitions come first and win). Scenario files are written into temporary
# search roots.
fvn_add_test(net_lobby
  SOURCES
    ${dir}/lobby/lobby_fakes.cpp
    ${dir}/lobby/lobby_fixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/screens/game_files.cpp
    ${dir}/lobby/game_setup_test.cpp
    ${dir}/lobby/seats_test.cpp
    ${dir}/lobby/lobby_commands_test.cpp
  LIBS ZLIB::ZLIB)
target_include_directories(net_lobby PRIVATE ${dir}/lobby)
target_link_options(net_lobby PRIVATE -Wl,--allow-multiple-definition)
