# Stations, their supply and demand and their waiting loads, linked with the
# real pools, catchment, map cells and buildings' load lists and recording
# fakes of the rest.
fvn_add_test(sim_stations NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/station.cpp
    ${CMAKE_SOURCE_DIR}/sim/station_supply.cpp
    ${CMAKE_SOURCE_DIR}/sim/station_catchment.cpp
    ${CMAKE_SOURCE_DIR}/sim/waiting_loads.cpp
    ${CMAKE_SOURCE_DIR}/sim/waiting_counts.cpp
    ${CMAKE_SOURCE_DIR}/sim/load_check.cpp
    ${CMAKE_SOURCE_DIR}/sim/scenario_rules.cpp
    ${CMAKE_SOURCE_DIR}/sim/train_stops.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/building_production.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/world/catchment.cpp
    ${CMAKE_SOURCE_DIR}/world/scenario_settings.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/geometry.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${dir}/stations/station_fakes.cpp
    ${dir}/stations/station_isotest.cpp
    ${dir}/stations/supply_isotest.cpp
    ${dir}/stations/loads_isotest.cpp)
target_include_directories(sim_stations PRIVATE ${dir}/stations)
