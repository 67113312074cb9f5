# The small dialogs on real message boxes run by scripted keys on the fake
# clock. The game library's calls of CountHumanPlayers, SavePreferences and
# MeasureTextHeight are wrapped, so the tests play two humans, see every
# save with what it saved, and measure no height where they ask for it.
fvn_add_test(gui_dialogs SOURCES ${dir}/dialogs_isotest.cpp
  LIBS -Wl,--wrap=_Z17CountHumanPlayersv -Wl,--wrap=_Z15SavePreferencesv
       -Wl,--wrap=_Z17MeasureTextHeightP4FontPKciPi)
