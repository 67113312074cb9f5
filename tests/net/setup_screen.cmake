# The setup screen on the real game and the sample set; recording fakes in
# the test stand in for the session, the lobby's session list and the
# dialogs of screens not built yet (their definitions come first and win).
fvn_add_test(net_setup_screen SOURCES ${dir}/setup_screen_screentest.cpp)
target_link_options(net_setup_screen PRIVATE -Wl,--allow-multiple-definition)
# The lobby on the real setup screen and session layer, against a scripted
# peer behind a test transport (in a free slot) on the fake clock; the seat
# rows' pictures and texts recorded through wrapped DrawImage and DrawText.
fvn_add_test(net_setup_lists SOURCES ${dir}/setup_lists_screentest.cpp
  LIBS -Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit
       -Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii)
