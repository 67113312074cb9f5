# Building production, linked with the real pools, recipes, tables and
# catchment links, and recording fakes of the simulation and screen services.
fvn_add_test(world_production NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/world/building_production.cpp
    ${CMAKE_SOURCE_DIR}/world/catchment.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/world/world_tables.cpp
    ${CMAKE_SOURCE_DIR}/world/production_recipes.cpp
    ${CMAKE_SOURCE_DIR}/world/scenario_settings.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/geometry.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${dir}/production/production_fakes.cpp
    ${dir}/production/building_production_isotest.cpp)
