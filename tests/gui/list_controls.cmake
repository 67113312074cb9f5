# Toggle buttons, scroll bars and list boxes with a sound spy: the game
# library's PlaySound calls are wrapped, so the tests hear which sounds play.
fvn_add_test(gui_list_controls SOURCES ${dir}/list_controls_isotest.cpp LIBS -Wl,--wrap=_Z9PlaySoundPK9SoundDesciiij)
