# The own-address lookup in a network namespace of its own.
add_executable(tarn_ipaddress_probe ${CMAKE_CURRENT_SOURCE_DIR}/engine/tarn_ipaddress_probe.cpp)
target_link_libraries(tarn_ipaddress_probe PRIVATE ${FVN_TEST_GAME})
add_test(NAME engine_tarn_ipaddress_netns COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/engine/tarn_ipaddress_netns.sh)
set_tests_properties(engine_tarn_ipaddress_netns PROPERTIES
  ENVIRONMENT "PROBE=$<TARGET_FILE:tarn_ipaddress_probe>"
  SKIP_RETURN_CODE 77
  TIMEOUT 60)
