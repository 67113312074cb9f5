# The editor's terrain fills, the flood and the height-map import on a small
# real world; the message boxes are the test's own (its definitions come first
# and win over the library's).
fvn_add_test(scenario_terrain
  SOURCES
    ${dir}/terrain_fill_worldtest.cpp
    ${dir}/height_map_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_terrain PRIVATE -Wl,--allow-multiple-definition)
