# The print tests print through a real queue: each runs under a private CUPS
# server whose default queue writes each job to a PDF file.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
foreach(test tst_print tst_printed_page)
  fee_add_qt_test(${test}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp form2fixture.h modalhelper.h printedpage.h paintbeside.h
    LIBS feecalc_window Qt6::PrintSupport
    RUN_UNDER bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh
    LABELS print
    TIMEOUT 300)
endforeach()
# A window painting beside the print test, which judges its own window's gaps against it.
add_executable(fee_paintbeside tools/paintbeside.cpp)
target_link_libraries(fee_paintbeside PRIVATE feecalc_window)
target_compile_definitions(tst_print PRIVATE FEE_PAINT_BESIDE="$<TARGET_FILE:fee_paintbeside>")
add_dependencies(tst_print fee_paintbeside)
