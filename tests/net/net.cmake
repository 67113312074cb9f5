# The UDP link and the packet layer on the real game library, with the
# operations outside net/ that they call (the local generator, the log, the
# message box, the status line, the screen, the texts, the own address and
# the session layer's placeholders) replaced by the recording fakes of
# net_fakes.cpp, whose definitions come first and win. Real sockets on this
# machine's loopback, on a free port.
fvn_add_test(net_transport
  SOURCES
    ${dir}/net_fakes.cpp
    ${dir}/table_fakes.cpp
    ${dir}/reassembly_fake.cpp
    ${dir}/net_fixture.cpp
    ${dir}/udp_link_isotest.cpp
    ${dir}/packets_isotest.cpp)
target_link_options(net_transport PRIVATE -Wl,--allow-multiple-definition)

# A machine of the network tests in namespaces: the real link and packet
# layer driven by commands on standard input (see udp_probe.cpp).
add_executable(udp_probe ${dir}/udp_probe.cpp)
target_link_libraries(udp_probe PRIVATE fvn_test_support ${FVN_TEST_GAME})
set_target_properties(udp_probe PROPERTIES BUILD_RPATH "${CMAKE_BINARY_DIR}")

# The link between machines: namespaces made by tests/support/netns.sh
# (skipped with status 77 only where the machine refuses them), probes of
# the game's link and the Python test peer.
add_test(NAME net_udp_netns COMMAND bash ${dir}/udp_netns.sh)
set_tests_properties(net_udp_netns PROPERTIES
  ENVIRONMENT "PROBE=$<TARGET_FILE:udp_probe>;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  SKIP_RETURN_CODE 77
  TIMEOUT 400)

# The namespace helper itself: where it runs, skips and fails.
add_test(NAME net_netns_helper COMMAND bash ${dir}/netns_helper_test.sh)
set_tests_properties(net_netns_helper PROPERTIES TIMEOUT 120)

# The message layer on the real game library against a scripted peer: the
# packet layer's recording fakes, a recording transport, and fakes of the
# session layer, the command queue and the batch receiver (message_fakes.cpp).
fvn_add_test(net_messages
  SOURCES
    ${dir}/net_fakes.cpp
    ${dir}/table_fakes.cpp
    ${dir}/message_fakes.cpp
    ${dir}/net_fixture.cpp
    ${dir}/messages_isotest.cpp)
target_link_options(net_messages PRIVATE -Wl,--allow-multiple-definition)

# Two machines in forked processes through a relay that drops, duplicates,
# delays and reorders their packets: the message layer end to end.
fvn_add_test(net_message_relay
  SOURCES
    ${dir}/net_fakes.cpp
    ${dir}/table_fakes.cpp
    ${dir}/message_fakes.cpp
    ${dir}/message_relay_forktest.cpp)
target_link_options(net_message_relay PRIVATE -Wl,--allow-multiple-definition)

# The session layer and the synch check on the real game library against
# scripted peers through a test transport, on the fake clock; what they call
# outside net/ is recorded (sessions_isotest.cpp, net_fakes.cpp).
fvn_add_test(net_sessions
  SOURCES
    ${dir}/net_fakes.cpp
    ${dir}/net_fixture.cpp
    ${dir}/sessions_isotest.cpp)
target_link_options(net_sessions PRIVATE -Wl,--allow-multiple-definition)

# Headless runners forming sessions between network namespaces: a broadcast
# search and a typed address, equal tables, chat, a client and the host leaving.
add_test(NAME net_sessions_netns COMMAND bash ${dir}/sessions_netns.sh)
set_tests_properties(net_sessions_netns PROPERTIES
  ENVIRONMENT "FVNTOOL=$<TARGET_FILE:fvntool>;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  SKIP_RETURN_CODE 77
  TIMEOUT 400)

# Network games between headless runners: the lobby across machines, the game
# file sent to the clients, and a lockstep year compared by trace.
add_test(NAME net_lobby_netns COMMAND bash ${dir}/lobby_netns.sh)
set_tests_properties(net_lobby_netns PROPERTIES
  ENVIRONMENT "FVNTOOL=$<TARGET_FILE:fvntool>;FVN_DATA=${CMAKE_BINARY_DIR}/sample;NETNS_TIME_LIMIT=900;NETNS_RUN_LIMIT=600;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  SKIP_RETURN_CODE 77
  TIMEOUT 960
  # The longest test, most of it the protocol's own waits: a fresh build has
  # no timings, so without a cost it starts last and runs alone at the end.
  COST 2000)

# Two real games under their own X servers meet in the lobby of the setup
# screen across network namespaces, driven by clicks and typed text.
add_test(NAME net_lobby_screen_netns COMMAND bash ${dir}/lobby_screen_netns.sh)
set_tests_properties(net_lobby_screen_netns PROPERTIES
  ENVIRONMENT "FVN_BIN=$<TARGET_FILE:fvn>;FVNTOOL_BIN=$<TARGET_FILE:fvntool>;X_CLOSE_WINDOW_BIN=$<TARGET_FILE:x_close_window>;X_GRAB_BIN=$<TARGET_FILE:x_grab>;PNG_ALIKE_BIN=$<TARGET_FILE:png_alike>;FVN_SOURCE_DIR=${CMAKE_SOURCE_DIR};FVN_BUILD_SAMPLE=${CMAKE_BINARY_DIR}/sample;FVN_DATA=${CMAKE_BINARY_DIR}/sample;NETNS_TIME_LIMIT=1380;NETNS_RUN_LIMIT=1320;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  SKIP_RETURN_CODE 77
  TIMEOUT 1440
  COST 1000)

# A stranger forging source addresses against headless runners (a forged
# leave in a running pair, a lobby held by partial joins and flooded), and a
# host leaving a game of three that began with foundings.
add_test(NAME net_strangers_netns COMMAND bash ${dir}/runners_netns.sh strangers_netns.py)
# The same stranger against members: join requests forged in the host's and
# a client's names, partial ones holding a newcomer's places, and a forged
# leave of a member stopped for seconds.
add_test(NAME net_strangers_members_netns COMMAND bash ${dir}/runners_netns.sh strangers_netns.py joins newcomer busy)
set_tests_properties(net_strangers_netns net_strangers_members_netns PROPERTIES
  ENVIRONMENT "FVNTOOL=$<TARGET_FILE:fvntool>;FVN_DATA=${CMAKE_BINARY_DIR}/sample;NETNS_TIME_LIMIT=600;NETNS_RUN_LIMIT=540;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  SKIP_RETURN_CODE 77
  TIMEOUT 660
  COST 1000)

# Command batches forged from the host's address into a running pair: batch 1
# giving money or dropping the client, and a hundred far ahead under loss.
add_test(NAME net_forged_batches_netns COMMAND bash ${dir}/runners_netns.sh forged_batches_netns.py)
set_tests_properties(net_forged_batches_netns PROPERTIES
  ENVIRONMENT "FVNTOOL=$<TARGET_FILE:fvntool>;FVN_DATA=${CMAKE_BINARY_DIR}/sample;NETNS_TIME_LIMIT=600;NETNS_RUN_LIMIT=540;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  SKIP_RETURN_CODE 77
  TIMEOUT 660
  COST 1000)
