# The purchase of station improvements alone, with recording fakes of the
# pools, the map, the catchment, the ledger and the detail screen.
fvn_add_test(sim_station_purchase NO_GAME_LIBRARY NO_SDL
  SOURCES
    ${CMAKE_SOURCE_DIR}/sim/station_purchase.cpp
    ${CMAKE_BINARY_DIR}/generated/world_tables_data.cpp
    ${dir}/station_purchase_isotest.cpp)
