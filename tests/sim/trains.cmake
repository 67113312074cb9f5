# Trains and schedules on the real pools, stop arrays and rolling-stock
# tables, with recording fakes of the ledger, movement, images and screens.
set(TRAIN_TEST_SOURCES
    ${CMAKE_SOURCE_DIR}/sim/train.cpp
    ${CMAKE_SOURCE_DIR}/sim/train_schedule.cpp
    ${CMAKE_SOURCE_DIR}/sim/train_stops.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/geometry.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/world_tables.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/world/scenario_settings.cpp
    ${CMAKE_SOURCE_DIR}/world/production_recipes.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/track_piece.cpp
    ${CMAKE_SOURCE_DIR}/world/route_search.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_path.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/engine/bucket_queue.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${CMAKE_SOURCE_DIR}/tests/world/world_fakes.cpp
    ${dir}/trains_fakes.cpp)
fvn_add_test(sim_trains NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${TRAIN_TEST_SOURCES}
    ${dir}/trains_stat_fakes.cpp
    ${dir}/trains_isotest.cpp)
target_include_directories(sim_trains PRIVATE ${dir}/support)

# The stop work of trains (arrival, unloading, consist change, loading,
# departure) with its load rules, and their costs, statistics and
# descriptions, with recording fakes of the movement, the delivery price, the
# ledger, loads at stations, the message history and sounds.
fvn_add_test(sim_stop_work NO_GAME_LIBRARY
  SOURCES
    ${TRAIN_TEST_SOURCES}
    ${CMAKE_SOURCE_DIR}/sim/train_stop_work.cpp
    ${CMAKE_SOURCE_DIR}/sim/train_costs.cpp
    ${CMAKE_SOURCE_DIR}/engine/sound_table.cpp
    ${dir}/stop_work/stop_work_fakes.cpp
    ${dir}/stop_work/stop_work_isotest.cpp
    ${dir}/stop_work/train_costs_isotest.cpp)
target_include_directories(sim_stop_work PRIVATE ${dir} ${dir}/support ${dir}/stop_work)
