# The command executor on the real game library and a small world, with the
# operations it hands to other modules and every local effect (sounds,
# messages, screens) replaced at link time by the recording fakes of
# tests/sim/executor (their definitions come first and win).
fvn_add_test(sim_command_execute
  SOURCES
    ${dir}/executor/executor_fakes.cpp
    ${dir}/executor/command_execute_test.cpp
  LIBS fvn_sim_world)
target_include_directories(sim_command_execute PRIVATE ${dir}/executor)
target_link_options(sim_command_execute PRIVATE -Wl,--allow-multiple-definition)

# Two processes in lockstep for a game year on a small world, with the real
# clock and executor; only the session is replaced.
fvn_add_test(sim_lockstep_world
  SOURCES ${dir}/support/lockstep_session.cpp ${dir}/executor/lockstep_world_fork_test.cpp
  LIBS fvn_sim_world)
target_link_options(sim_lockstep_world PRIVATE -Wl,--allow-multiple-definition)
