# The rasteriser's counted start and stop, linked alone with its settings and
# recording fakes of the engine start and the display settings.
fvn_add_test(mapview_rasterizer_start NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${CMAKE_SOURCE_DIR}/mapview/rasterizer_settings.cpp
    ${dir}/rasterizer_start_isotest.cpp)
