# The sound mixer, the splash and CD music, each linked alone with recording
# fakes of the packs, the port library, the audio device and the CD drive.
set(FVN_SOUND_SOURCES
  ${CMAKE_SOURCE_DIR}/engine/sound.cpp
  ${CMAKE_SOURCE_DIR}/engine/sound_table.cpp
  ${CMAKE_SOURCE_DIR}/engine/splash.cpp
  ${CMAKE_SOURCE_DIR}/engine/cd_music.cpp
  ${CMAKE_SOURCE_DIR}/engine/cd_platform.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/fake_platform.cpp
  ${dir}/sound_fakes.cpp)

fvn_add_test(engine_sound NO_GAME_LIBRARY
  SOURCES ${FVN_SOUND_SOURCES} ${dir}/sound_isotest.cpp ${dir}/splash_isotest.cpp ${dir}/sound_exit_isotest.cpp)
fvn_add_test(engine_cd_music NO_GAME_LIBRARY
  SOURCES ${FVN_SOUND_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/support/temp_dir.cpp
    ${dir}/cd_music_isotest.cpp ${dir}/cd_folder_isotest.cpp)

# The game thread starting and stopping voices against the audio callback on
# another thread, under ThreadSanitizer. ThreadSanitizer cannot share an
# executable with the AddressSanitizer build, so this one is compiled apart
# from the game library and its flags.
add_executable(engine_sound_tsan ${FVN_SOUND_SOURCES} ${dir}/sound_stress_isotest.cpp)
target_include_directories(engine_sound_tsan PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/include ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(engine_sound_tsan PRIVATE -Wall -Wextra -fsanitize=thread -fno-omit-frame-pointer)
if(FVN_WERROR)
  target_compile_options(engine_sound_tsan PRIVATE -Werror)
endif()
target_link_options(engine_sound_tsan PRIVATE -fsanitize=thread)
target_link_libraries(engine_sound_tsan PRIVATE PkgConfig::SDL GTest::gtest GTest::gtest_main Threads::Threads)
add_test(NAME engine_sound_tsan COMMAND engine_sound_tsan)
set_tests_properties(engine_sound_tsan PROPERTIES ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1" TIMEOUT 300)
