# The floors of the tree: every include against the table of allowed
# directions (a new upward include fails with its file and line), and the
# check's own test on a copy of the tree with one planted.
add_test(NAME tools_include_floors
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/scripts/check_includes.sh ${CMAKE_SOURCE_DIR})
add_test(NAME tools_include_floors_check
  COMMAND bash ${dir}/include_floors_test.sh ${CMAKE_SOURCE_DIR})
