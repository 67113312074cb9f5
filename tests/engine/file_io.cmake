# File slots and data packs, linked alone with the fatal exit and fakes of the
# port library's folders and keys, the texts and the kinds of cached objects.
fvn_add_test(engine_file_io NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/engine/data_pack.cpp
    ${CMAKE_SOURCE_DIR}/engine/fatal_exit.cpp
    ${CMAKE_SOURCE_DIR}/engine/file_slot.cpp
    ${CMAKE_SOURCE_DIR}/engine/search_roots.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp
    ${dir}/file_io_fakes.cpp
    ${dir}/file_slot_isotest.cpp
    ${dir}/data_pack_isotest.cpp
  LIBS ZLIB::ZLIB)
