# Positional sound linked alone with recording fakes of the mixer, the main
# view's pick, the building and train sound calls and the world's records,
# on the fake clock.
fvn_add_test(mapview_positional_sound NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/mapview/positional_sound.cpp
    ${CMAKE_SOURCE_DIR}/engine/sound_table.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/fake_platform.cpp
    ${dir}/positional_sound_fakes.cpp
    ${dir}/positional_sound_isotest.cpp)
