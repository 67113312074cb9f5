# The setup screen on the real game and the sample set; recording fakes in
# the test stand in for the session, the lobby's session list and the
# dialogs of screens not built yet (their definitions come first and win).
fvn_add_test(net_setup_screen SOURCES ${dir}/setup_screen_screentest.cpp)
target_link_options(net_setup_screen PRIVATE -Wl,--allow-multiple-definition)
