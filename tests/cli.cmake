# The command line's own code; its options and modes as a user runs them are
# app.command-line (packaging.cmake).
fee_add_qt_test(tst_utf8 SOURCES tst_utf8.cpp LIBS feecalc_cli)
# The command line against the window: the same figure texts, the same headings.
fee_add_qt_test(tst_cli_window SOURCES tst_cli_window.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
target_compile_definitions(tst_cli_window PRIVATE FEE_PROGRAM="$<TARGET_FILE:feecalc>")
add_dependencies(tst_cli_window feecalc)
