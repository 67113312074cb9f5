# The saved-game and scenario lists over temporary roots. The game library's
# CountHumanPlayers is wrapped so that the tests set the session's humans.
fvn_add_test(screens_file_list
  SOURCES ${dir}/file_list_isotest.cpp ${dir}/game_files.cpp
  LIBS ZLIB::ZLIB -Wl,--wrap=_Z17CountHumanPlayersv)
