# Building placement and station catchment on a small real world, linked with
# the whole game library.
fvn_add_test(world_buildings
  SOURCES
    ${dir}/buildings/building_place_worldtest.cpp
    ${dir}/buildings/catchment_worldtest.cpp
    ${dir}/buildings/building_footprint_worldtest.cpp
    ${dir}/buildings/building_create_worldtest.cpp
    ${dir}/buildings/building_images_worldtest.cpp
  LIBS fvn_sim_world)
