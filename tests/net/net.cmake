# The UDP link and the packet layer on the real game library, with the
# operations outside net/ that they call (the local generator, the log, the
# message box, the status line, the screen, the texts, the own address and
# the session layer's placeholders) replaced by the recording fakes of
# net_fakes.cpp, whose definitions come first and win. Real sockets on this
# machine's loopback, on a free port.
fvn_add_test(net_transport
  SOURCES
    ${dir}/net_fakes.cpp
    ${dir}/net_fixture.cpp
    ${dir}/udp_link_isotest.cpp
    ${dir}/packets_isotest.cpp)
target_link_options(net_transport PRIVATE -Wl,--allow-multiple-definition)
