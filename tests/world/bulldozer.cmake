# Track removal, the bulldozer, the highlight mask and smoke on a small real world, reached through the
# game command; the company ledger is the test's own (its definitions come
# first and win over the placeholders).
fvn_add_test(world_bulldozer
  SOURCES ${dir}/bulldozer/bulldozer_worldtest.cpp ${dir}/bulldozer/highlight_worldtest.cpp
  LIBS fvn_sim_world)
target_link_options(world_bulldozer PRIVATE -Wl,--allow-multiple-definition)
