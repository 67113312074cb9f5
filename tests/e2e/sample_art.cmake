# The sample art measured on the built sample data set, with the art's own
# table of what each terrain class shows, the placeholder lettering it must
# not show, and the buildings' scenes whose chimneys the animation table
# names.
fvn_add_test(e2e_sample_art
  SOURCES
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_terrain_art.cpp
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_art.cpp
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_building_art.cpp
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_town.cpp
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_industry.cpp
    ${dir}/sample_art_isotest.cpp)

# The picture kit itself, on pictures made in the test.
fvn_add_test(e2e_picture_kit
  SOURCES
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_art.cpp
    ${dir}/picture_kit_isotest.cpp)
