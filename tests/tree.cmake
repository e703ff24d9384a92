# The source tree itself: the architecture page names only what is there, and
# the tests leave the tree as they found it.
add_test(NAME tree.doc-names
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-doc-names.sh ${PROJECT_SOURCE_DIR}
                 ${PROJECT_SOURCE_DIR}/docs/ARCHITECTURE.md)
set_tests_properties(tree.doc-names PROPERTIES LABELS fast)

# git's view of the tree before the first test and after the last: every
# test here requires the fixture, so ctest runs the check after all of them,
# whatever the selection.
set(feecalc_tree_view ${CMAKE_CURRENT_BINARY_DIR}/tree-before-tests)
add_test(NAME tree.snapshot
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tree-snapshot.sh save ${PROJECT_SOURCE_DIR} ${feecalc_tree_view})
add_test(NAME tree.unchanged
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/tree-snapshot.sh compare ${PROJECT_SOURCE_DIR} ${feecalc_tree_view})
set_tests_properties(tree.snapshot PROPERTIES FIXTURES_SETUP feecalc_tree)
set_tests_properties(tree.unchanged PROPERTIES FIXTURES_CLEANUP feecalc_tree)
set_tests_properties(tree.snapshot tree.unchanged PROPERTIES LABELS fast SKIP_RETURN_CODE 77)
get_property(feecalc_all_tests DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM feecalc_all_tests tree.snapshot tree.unchanged)
set_property(TEST ${feecalc_all_tests} APPEND PROPERTY FIXTURES_REQUIRED feecalc_tree)
