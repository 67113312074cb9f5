# The saved-game and scenario lists over temporary roots. The game library's
# CountHumanPlayers is wrapped so that the tests set the session's humans.
fvn_add_test(screens_file_list
  SOURCES ${dir}/file_list_isotest.cpp ${dir}/game_files.cpp
  LIBS ZLIB::ZLIB -Wl,--wrap=_Z17CountHumanPlayersv)

# The credits on the real toolkit and the file requester on the real game,
# run by scripted input on the fake clock; the frame step's hook drives each
# script.
fvn_add_test(screens_credits SOURCES ${dir}/credits_isotest.cpp)
fvn_add_test(screens_file_requester
  SOURCES ${dir}/file_requester_isotest.cpp ${dir}/game_files.cpp
  LIBS ZLIB::ZLIB)
