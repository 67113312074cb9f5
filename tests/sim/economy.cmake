# Cost modifiers, the economic cycle and the rail networks, linked with the
# real pools, map cells, track pieces and route search, and with recording
# fakes of what they call outside themselves (economy_fakes.h).
fvn_add_test(sim_economy NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/cost_modifier.cpp
    ${CMAKE_SOURCE_DIR}/sim/economy.cpp
    ${CMAKE_SOURCE_DIR}/sim/rail_network.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/bucket_queue.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/engine/number_format.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/track_piece.cpp
    ${CMAKE_SOURCE_DIR}/world/route_search.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_path.cpp
    ${CMAKE_SOURCE_DIR}/world/scenario_settings.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${CMAKE_SOURCE_DIR}/tests/world/world_fakes.cpp
    ${dir}/economy_fakes.cpp
    ${dir}/cost_modifier_isotest.cpp
    ${dir}/economy_isotest.cpp
    ${dir}/rail_network_isotest.cpp)
