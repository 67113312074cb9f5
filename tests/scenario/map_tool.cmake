# The map tool state on a small real world, with recording fakes for the
# panels, movies, pointer, toolkit messages and the map's redraws (the test's
# definitions come first and win over the library's).
fvn_add_test(scenario_map_tool
  SOURCES
    ${dir}/map_tool_worldtest.cpp
    ${dir}/cargo_overlay_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_map_tool PRIVATE -Wl,--allow-multiple-definition)

# Editor mode: the flags, the option bytes and the main window's buttons,
# frames and groups through a recording window.
fvn_add_test(scenario_editor_mode
  SOURCES
    ${dir}/editor_mode_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_editor_mode PRIVATE -Wl,--allow-multiple-definition)

# The map tool actions and the track drag on a small real world, with
# recording fakes for the pick, the placement test, the bulldozer, the
# toolkit and the clock (the test's definitions come first and win).
fvn_add_test(scenario_map_tool_actions
  SOURCES
    ${dir}/map_tool_actions_worldtest.cpp
    ${dir}/map_tool_fakes.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_map_tool_actions PRIVATE -Wl,--allow-multiple-definition)

# Every reason the station, building and track tools give for a refusal, on
# a small real world made to refuse it (the real placement test and route
# search), read from the status line in the sample language's words; the
# toolkit, pick and clock are the recording fakes.
fvn_add_test(scenario_tool_refusals
  SOURCES
    ${dir}/tool_refusals_worldtest.cpp
    ${dir}/map_tool_fakes.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_tool_refusals PRIVATE -Wl,--allow-multiple-definition)
