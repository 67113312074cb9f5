# Scenario events on a small real world: the condition language, running
# events with their scopes, messages, outcomes, effects and reversals, and the
# effect slots' texts. The message boxes, the newspaper and the session's size
# are the tests' own (their definitions come first and win over the library's).
fvn_add_test(scenario_events
  SOURCES
    ${dir}/event_fakes.cpp
    ${dir}/condition_worldtest.cpp
    ${dir}/events_worldtest.cpp
    ${dir}/event_text_worldtest.cpp
    ${dir}/scenario_text_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_events PRIVATE -Wl,--allow-multiple-definition)

# Two processes in lockstep for a game year with events that draw, change
# modifiers and money, flood and make one machine's player lose; only the
# session is replaced.
fvn_add_test(scenario_events_lockstep
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/sim/support/lockstep_session.cpp
    ${dir}/events_lockstep_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(scenario_events_lockstep PRIVATE -Wl,--allow-multiple-definition)
