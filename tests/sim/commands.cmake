# Game commands and lockstep batches on the real game library and its clock,
# with the executor and the session replaced at link time by the recording
# fakes of tests/sim/commands (their definitions come first and win).
fvn_add_test(sim_commands
  SOURCES
    ${dir}/commands/command_fakes.cpp
    ${dir}/commands/game_command_test.cpp
    ${dir}/commands/command_batch_test.cpp
    ${dir}/commands/lockstep_fork_test.cpp
  LIBS fvn_sim_world)
target_include_directories(sim_commands PRIVATE ${dir}/commands)
target_link_options(sim_commands PRIVATE -Wl,--allow-multiple-definition)
