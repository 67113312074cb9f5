# Video set-up, pixel formats, drawing primitives and PCX screenshots, linked
# alone with a fake media library and recording fakes of the modules they call.
set(FVN_GRAPHICS_SOURCES
  ${CMAKE_SOURCE_DIR}/engine/video.cpp
  ${CMAKE_SOURCE_DIR}/engine/backdrop.cpp
  ${CMAKE_SOURCE_DIR}/engine/engine_state.cpp
  ${CMAKE_SOURCE_DIR}/engine/palette.cpp
  ${CMAKE_SOURCE_DIR}/engine/surface.cpp
  ${CMAKE_SOURCE_DIR}/engine/draw_primitives.cpp
  ${CMAKE_SOURCE_DIR}/engine/dissolve.cpp
  ${CMAKE_SOURCE_DIR}/engine/pcx.cpp
  ${CMAKE_SOURCE_DIR}/engine/file_slot.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform.cpp
  ${CMAKE_SOURCE_DIR}/engine/search_roots.cpp
  ${dir}/graphics_fakes.cpp)
fvn_add_test(engine_graphics NO_GAME_LIBRARY
  SOURCES
    ${FVN_GRAPHICS_SOURCES}
    ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp
    ${dir}/video_isotest.cpp
    ${dir}/backdrop_isotest.cpp
    ${dir}/palette_isotest.cpp
    ${dir}/draw_isotest.cpp
    ${dir}/pcx_isotest.cpp
  LIBS ZLIB::ZLIB)

# The real video module on an X server (Xvfb at 16 and 24 bits).
fvn_game_object_sources(video_probe_sources ${FVN_GRAPHICS_SOURCES})
add_executable(engine_video_probe ${video_probe_sources} ${dir}/video_probe.cpp)
target_include_directories(engine_video_probe PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include ${dir})
target_link_libraries(engine_video_probe PRIVATE fvn_flags PkgConfig::SDL ZLIB::ZLIB)
add_test(NAME engine_video_xvfb COMMAND bash ${dir}/video_xvfb.sh)
set_tests_properties(engine_video_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT
  "VIDEO_PROBE=$<TARGET_FILE:engine_video_probe>;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
