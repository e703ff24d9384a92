# The window offscreen: its table, line breaker, text drawing, commands, figures, boxes,
# screen-reader view, toolkit texts and long pastes.
fee_add_qt_test(tst_wraptext SOURCES tst_wraptext.cpp LIBS feecalc_window)
fee_add_qt_test(tst_devicetext SOURCES tst_devicetext.cpp LIBS feecalc_window)
fee_add_qt_test(tst_window SOURCES tst_window.cpp LIBS feecalc_window)
fee_add_qt_test(tst_commands SOURCES tst_commands.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
fee_add_qt_test(tst_figurefields SOURCES tst_figurefields.cpp form2fixture.h LIBS feecalc_window)
fee_add_qt_test(tst_guidance_buttons SOURCES tst_guidance_buttons.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
fee_add_qt_test(tst_accessibility SOURCES tst_accessibility.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
fee_add_qt_test(tst_toolkit_texts SOURCES tst_toolkit_texts.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
# The result as it leaves the window: context menu, copied figure, tooltips, breakdown box.
fee_add_qt_test(tst_resultmenu SOURCES tst_resultmenu.cpp form2fixture.h modalhelper.h LIBS feecalc_window)
# Long text into the amount field by every route: kept up to the limit, refused whole beyond.
# A drop from another program, dragged with the X server's own pointer, runs
# on an X server of its own.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest)
add_executable(fee_dragsource tools/dragsource.cpp)
target_link_libraries(fee_dragsource PRIVATE Qt6::Widgets Qt6::Test)
fee_add_qt_test(tst_paste SOURCES tst_paste.cpp form2fixture.h modalhelper.h
  LIBS feecalc_window PkgConfig::XCB PkgConfig::XCB_XTEST)
target_compile_definitions(tst_paste PRIVATE FEE_DRAG_SOURCE="$<TARGET_FILE:fee_dragsource>")
add_dependencies(tst_paste fee_dragsource)
add_test(NAME tst_paste_from_another_program
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh $<TARGET_FILE:tst_paste> dropFromAnotherProgram)
set_tests_properties(tst_paste_from_another_program PROPERTIES LABELS xvfb TIMEOUT 180
  ENVIRONMENT "${FEE_X_LSAN_ENVIRONMENT}")

# The layout in logical pixels, and what fits a figure field, must hold at
# other device-pixel ratios too.
foreach(run tst_window:1.5 tst_window:2 tst_figurefields:2)
  string(REPLACE ":" ";" run "${run}")
  list(GET run 0 test)
  list(GET run 1 ratio)
  add_test(NAME ${test}_at_${ratio} COMMAND ${test})
  set_tests_properties(${test}_at_${ratio} PROPERTIES
    ENVIRONMENT "${FEE_TEST_ENVIRONMENT};QT_SCALE_FACTOR=${ratio}"
    LABELS fast)
endforeach()

# A real window: the program under Xvfb, screenshot and checks of what a person sees,
# and the program under fonts without a Japanese face.
add_executable(fee_grabwindow tools/grabwindow.cpp)
target_link_libraries(fee_grabwindow PRIVATE Qt6::Gui PkgConfig::XCB)
fee_add_qt_test(tst_realwindow SOURCES tst_realwindow.cpp LIBS feecalc_window LABELS xvfb)
target_compile_definitions(tst_realwindow PRIVATE
  FEE_SCREENSHOT_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/xvfb-screenshot.sh"
  FEE_GRAB_TOOL="$<TARGET_FILE:fee_grabwindow>"
  FEE_PROGRAM="$<TARGET_FILE:feecalc>"
  FEE_WITH_XVFB_SCRIPT="${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh"
  FEE_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/reference")
add_dependencies(tst_realwindow fee_grabwindow feecalc)

# The window on a private X server, its clipboard shared with another client (xclip).
fee_add_qt_test(tst_clipboard SOURCES tst_clipboard.cpp form2fixture.h modalhelper.h LIBS feecalc_window
  RUN_UNDER bash ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh LABELS xvfb TIMEOUT 300
  ENV ASAN_OPTIONS=fast_unwind_on_malloc=0)
