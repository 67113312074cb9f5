# The button with a sound spy: the game library's PlaySound calls from the
# controls are wrapped, so the test sees which sounds a click plays.
fvn_add_test(gui_button SOURCES ${dir}/button_isotest.cpp LIBS -Wl,--wrap=_Z9PlaySoundPK9SoundDesciiij)
