# The message history and the local selection and availability helpers,
# linked with the real pools, game state, cost modifiers and tables, and with
# recording fakes of the screens, the toolkit, the session and the map tool.
fvn_add_test(sim_local_helpers NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/message_history.cpp
    ${CMAKE_SOURCE_DIR}/sim/local_selection.cpp
    ${CMAKE_SOURCE_DIR}/sim/availability.cpp
    ${CMAKE_SOURCE_DIR}/sim/cargo_display.cpp
    ${CMAKE_SOURCE_DIR}/sim/scenario_rules.cpp
    ${CMAKE_SOURCE_DIR}/sim/cost_modifier.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/scenario_settings.cpp
    ${CMAKE_SOURCE_DIR}/world/production_recipes.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${CMAKE_SOURCE_DIR}/tests/world/world_fakes.cpp
    ${dir}/local_helpers_fakes.cpp
    ${dir}/message_history_isotest.cpp
    ${dir}/local_helpers_isotest.cpp)
