# The X services against a real X server: the game's side in a test program,
# another X client in the peer program, both under Xvfb (with_xvfb.sh gives
# the media library its test environment).
add_executable(tarn_xpeer ${CMAKE_CURRENT_SOURCE_DIR}/engine/tarn_xpeer.cpp)
target_link_libraries(tarn_xpeer PRIVATE fvn_flags X11::X11)

add_executable(engine_tarn_clipboard ${CMAKE_CURRENT_SOURCE_DIR}/engine/tarn_clipboard_xtest.cpp)
target_link_libraries(engine_tarn_clipboard PRIVATE fvn_test_support GTest::gtest_main ${FVN_TEST_GAME})
target_compile_definitions(engine_tarn_clipboard PRIVATE TARN_XPEER="$<TARGET_FILE:tarn_xpeer>")
add_dependencies(engine_tarn_clipboard tarn_xpeer)
add_test(NAME engine_tarn_clipboard
  COMMAND ${CMAKE_SOURCE_DIR}/tests/support/with_xvfb.sh $<TARGET_FILE:engine_tarn_clipboard>)
set_tests_properties(engine_tarn_clipboard PROPERTIES
  TIMEOUT 120
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
