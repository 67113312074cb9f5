# World creation and teardown, linked alone with recording fakes of the
# screens, map display, simulation, editor and engine services they call.
fvn_add_test(world_create NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/world/world_create.cpp
    ${CMAKE_SOURCE_DIR}/world/terrain.cpp
    ${CMAKE_SOURCE_DIR}/world/territory.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/world/world_tables.cpp
    ${CMAKE_SOURCE_DIR}/world/production_recipes.cpp
    ${CMAKE_SOURCE_DIR}/world/scenario_settings.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state_defaults.cpp
    ${dir}/world_create_fakes.cpp
    ${dir}/world_create_isotest.cpp)
