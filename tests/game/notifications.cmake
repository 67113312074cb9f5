# The calendar pass and the notification queue it shows, linked alone with recording
# fakes of the message box, the screens, the world and the simulation.
fvn_add_test(game_notifications NO_GAME_LIBRARY
  SOURCES
    ${CMAKE_SOURCE_DIR}/game/notifications.cpp
    ${CMAKE_SOURCE_DIR}/engine/strings.cpp
    ${CMAKE_SOURCE_DIR}/sim/notification_queue.cpp
    ${dir}/notifications_fakes.cpp
    ${dir}/notifications_isotest.cpp)
