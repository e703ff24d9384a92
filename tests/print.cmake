# The print tests print through a real queue: each runs under a private CUPS
# server whose default queue writes each job to a PDF file.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
foreach(test tst_print tst_printed_page)
  add_executable(${test} ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp form2fixture.h modalhelper.h printedpage.h paintbeside.h)
  target_link_libraries(${test} PRIVATE feecalc_window Qt6::Test Qt6::PrintSupport)
  add_test(NAME ${test} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh $<TARGET_FILE:${test}>)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${FEE_XDG_RUNTIME_DIR}"
    LABELS print
    TIMEOUT 300)
endforeach()
# A window painting beside the print test, which judges its own window's gaps against it.
add_executable(fee_paintbeside tools/paintbeside.cpp)
target_link_libraries(fee_paintbeside PRIVATE feecalc_window)
target_compile_definitions(tst_print PRIVATE FEE_PAINT_BESIDE="$<TARGET_FILE:fee_paintbeside>")
add_dependencies(tst_print fee_paintbeside)
