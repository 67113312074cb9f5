# The sample art measured on the built sample data set, with the art's own
# table of what each terrain class shows and the placeholder lettering it
# must not show.
fvn_add_test(e2e_sample_art
  SOURCES
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_terrain_art.cpp
    ${dir}/sample_art_isotest.cpp)
