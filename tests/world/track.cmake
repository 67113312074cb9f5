# Track pieces, the route search and the track pictures, linked alone with
# the world pools and map cells and recording fakes of the simulation,
# scenario and window services they call.
fvn_add_test(world_track NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/world/track_piece.cpp
    ${CMAKE_SOURCE_DIR}/world/route_search.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_path.cpp
    ${CMAKE_SOURCE_DIR}/world/track_pictures.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/engine/bucket_queue.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${dir}/world_fakes.cpp
    ${dir}/track_fakes.cpp
    ${dir}/track_piece_isotest.cpp
    ${dir}/route_search_isotest.cpp
    ${dir}/track_pictures_isotest.cpp)
