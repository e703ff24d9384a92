# The print tests print through a real queue: each runs under a private CUPS
# server whose default queue writes each job to a PDF file.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
foreach(test tst_print tst_printed_page)
  add_executable(${test} ${CMAKE_CURRENT_LIST_DIR}/${test}.cpp form2fixture.h modalhelper.h printedpage.h)
  target_link_libraries(${test} PRIVATE feecalc_window Qt6::Test Qt6::PrintSupport)
  add_test(NAME ${test} COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-private-cups.sh $<TARGET_FILE:${test}>)
  set_tests_properties(${test} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${FEE_XDG_RUNTIME_DIR}"
    LABELS print
    TIMEOUT 300)
endforeach()
