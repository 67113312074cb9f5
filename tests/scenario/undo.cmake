# Undo and redo of the map editor on a small real world: real tool switches,
# saves and loads, with the toolkit's messages recorded (the test's
# definition comes first and wins over the library's).
fvn_add_test(scenario_undo
  SOURCES
    ${dir}/undo_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_undo PRIVATE -Wl,--allow-multiple-definition)
