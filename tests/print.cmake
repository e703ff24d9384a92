# The print tests print through a real queue: each runs under a private CUPS
# server whose default queue writes each job to a PDF file.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
# A window like ours painting beside a test, which judges its own window's gaps against it.
# It measures its gaps as the test measures its own (paintgaps.h).
add_executable(fee_paintbeside tools/paintbeside.cpp paintgaps.h)
target_include_directories(fee_paintbeside PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(fee_paintbeside PRIVATE feecalc_window)
# The window in a process of its own that prints once, for a test to end it mid-print.
add_executable(fee_printonce tools/printonce.cpp)
target_link_libraries(fee_printonce PRIVATE feecalc_window)

set(FEE_PRINT_TEST_HEADERS form2fixture.h modalhelper.h printedpage.h printserver.h printclick.h)
foreach(test tst_print tst_print_queue tst_print_faults tst_print_clicks tst_printed_page)
  set(run_under bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh)
  set(environment)
  if(test STREQUAL tst_print_clicks)
    # Clicks as the X server delivers them. The leak check at its exit is
    # left out: its tracer crashed there now and then (signal 11 while it
    # stopped the threads of Qt's X connection), failing a test that had
    # passed; the other print tests check the same print path for leaks.
    set(run_under bash ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh ${run_under})
    set(environment ENV ASAN_OPTIONS=detect_leaks=0)
  endif()
  fee_add_qt_test(${test}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp ${FEE_PRINT_TEST_HEADERS}
    LIBS feecalc_window Qt6::PrintSupport
    RUN_UNDER ${run_under}
    ${environment}
    LABELS print
    TIMEOUT 300)
endforeach()
target_sources(tst_print_queue PRIVATE paintbeside.h paintgaps.h)
target_compile_definitions(tst_print_queue PRIVATE FEE_PAINT_BESIDE="$<TARGET_FILE:fee_paintbeside>")
add_dependencies(tst_print_queue fee_paintbeside)
target_compile_definitions(tst_print_faults PRIVATE FEE_PRINT_ONCE="$<TARGET_FILE:fee_printonce>")
add_dependencies(tst_print_faults fee_printonce)
target_link_libraries(tst_print_clicks PRIVATE PkgConfig::XCB PkgConfig::XCB_XTEST)
# The helper's messages, written and read back, with no print server.
fee_add_qt_test(tst_printmessage SOURCES tst_printmessage.cpp LIBS feecalc_print)
