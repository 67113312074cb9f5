# Height brushes, track laying and the map projection, linked alone with the
# track code, the world pools and map cells and recording fakes of the
# simulation, screen and map display services they call.
fvn_add_test(world_track_lay NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/world/height_brush.cpp
    ${CMAKE_SOURCE_DIR}/world/track_piece.cpp
    ${CMAKE_SOURCE_DIR}/world/route_search.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_path.cpp
    ${CMAKE_SOURCE_DIR}/world/track_pictures.cpp
    ${CMAKE_SOURCE_DIR}/world/world_pools.cpp
    ${CMAKE_SOURCE_DIR}/world/cell_objects.cpp
    ${CMAKE_SOURCE_DIR}/world/map_cell.cpp
    ${CMAKE_SOURCE_DIR}/engine/bucket_queue.cpp
    ${CMAKE_SOURCE_DIR}/engine/geometry.cpp
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${CMAKE_SOURCE_DIR}/engine/random.cpp
    ${CMAKE_SOURCE_DIR}/sim/game_state.cpp
    ${dir}/world_fakes.cpp
    ${dir}/track_fakes.cpp
    ${dir}/track_lay_fakes.cpp
    ${CMAKE_SOURCE_DIR}/world/track_lay.cpp
    ${CMAKE_SOURCE_DIR}/world/projection.cpp
    ${dir}/height_brush_isotest.cpp
    ${dir}/track_geometry_isotest.cpp
    ${dir}/projection_isotest.cpp
    ${dir}/track_lay_isotest.cpp)
