# The territory properties dialog on the real toolkit and the sample data set.
fvn_add_test(world_territory_dialog
  SOURCES ${dir}/territory_dialog_isotest.cpp
  LIBS fvn_sim_world)
