# The pool's file-slot entry points, linked alone with a recording fake of the file slots.
fvn_add_test(engine_record_pool_slots NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/engine/record_pool.cpp
    ${dir}/record_pool_slots_isotest.cpp)
