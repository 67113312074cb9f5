# Language texts, number formats and the preferences, linked alone with the
# fatal exit and the string helpers and with fakes of the folders, the
# engine's display settings and machine measure, the mixer and the screen operations.
fvn_add_test(engine_texts NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/engine/language.cpp
    ${CMAKE_SOURCE_DIR}/engine/fatal_exit.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/engine/number_format.cpp
    ${CMAKE_SOURCE_DIR}/engine/preferences.cpp
    ${CMAKE_SOURCE_DIR}/engine/file_slot.cpp
    ${CMAKE_SOURCE_DIR}/engine/search_roots.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/gui/gui_options.cpp
    ${CMAKE_SOURCE_DIR}/mapview/rasterizer_settings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp
    ${dir}/texts_fakes.cpp
    ${dir}/language_isotest.cpp
    ${dir}/number_format_isotest.cpp
    ${dir}/preferences_isotest.cpp
  LIBS ZLIB::ZLIB)
