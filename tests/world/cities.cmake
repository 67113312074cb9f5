# Territories, rivers, roads, borders, cities, city growth and ground cover
# on a small real world, with recording fakes of the simulation services
# they call linked ahead of the library's placeholders.
fvn_add_test(world_cities
  SOURCES
    ${dir}/cities/city_fakes.cpp
    ${dir}/cities/territory_rules_worldtest.cpp
    ${dir}/cities/rivers_roads_worldtest.cpp
    ${dir}/cities/city_worldtest.cpp
    ${dir}/cities/city_growth_worldtest.cpp
    ${dir}/cities/ground_cover_worldtest.cpp
    ${dir}/cities/sample_banks_worldtest.cpp
  LIBS fvn_sim_world)
target_include_directories(world_cities PRIVATE ${dir}/cities)
target_link_options(world_cities PRIVATE -Wl,--allow-multiple-definition)
