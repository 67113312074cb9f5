# The pool accessors, occupant lists and map cells, linked alone with
# recording fakes of the operations of other subsystems they call.
fvn_add_test(world_model NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${dir}/world_fakes.cpp
    ${dir}/world_pools_isotest.cpp
    ${dir}/cell_objects_isotest.cpp
    ${dir}/map_cell_isotest.cpp)

# Start-up on the sample data set, with the sample's own terrain art functions
# to recompute the flat colour tables.
fvn_add_test(world_engine
  SOURCES
    ${CMAKE_SOURCE_DIR}/tools/fvntool/sample_terrain_art.cpp
    ${dir}/world_engine_isotest.cpp)

# The order of start-up and shutdown, with recording fakes of everything the
# world engine calls elsewhere.
fvn_add_test(world_engine_order NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/world/world_engine.cpp
    ${dir}/world_engine_order_isotest.cpp)
