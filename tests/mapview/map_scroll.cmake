# Scrolling a map view on the busy world of the renderer's benchmark.
fvn_add_test(mapview_map_scroll SOURCES ${dir}/map_scroll_isotest.cpp LIBS fvn_sim_world)
