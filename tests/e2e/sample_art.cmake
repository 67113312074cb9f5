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

# The words on the sample pictures: the makers of the lettered banks letter
# only entries of the lists of our own, and every entry reaches a picture.
fvn_add_test(e2e_sample_lettering
  SOURCES ${FVNTOOL_SOURCES} ${dir}/sample_lettering_isotest.cpp
  LIBS fvn_movie_writer)
