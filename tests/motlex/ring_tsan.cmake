# The audio ring with a real audio thread, under ThreadSanitizer. One program
# cannot mix it with AddressSanitizer, so the reader and the movie writer are
# compiled again into this test alone, without fvn_flags or the game library.
file(GLOB MOTLEX_TSAN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/motlex/*.cpp)
add_executable(motlex_ring_tsan
  ${MOTLEX_TSAN_SOURCES}
  ${CMAKE_SOURCE_DIR}/tools/movie_writer/movie_writer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp
  ${dir}/ring_threads_tsan.cpp)
target_include_directories(motlex_ring_tsan PRIVATE
  ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include ${CMAKE_SOURCE_DIR}/motlex ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(motlex_ring_tsan PRIVATE -fsanitize=thread -fno-omit-frame-pointer -Wall -Wextra
  $<$<BOOL:${FVN_WERROR}>:-Werror>)
target_link_options(motlex_ring_tsan PRIVATE -fsanitize=thread)
target_link_libraries(motlex_ring_tsan PRIVATE PkgConfig::SDL JPEG::JPEG Threads::Threads
  GTest::gtest GTest::gtest_main)
fvn_register_gtest(motlex_ring_tsan ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
