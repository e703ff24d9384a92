# Desktop entry, metainfo, the Debian package and the command line. The
# package checks read files and an
# unpacked program, not the build's code, so the sanitizer run leaves them out.
get_property(feecalc_desktop_file GLOBAL PROPERTY FEECALC_DESKTOP_FILE)
get_property(feecalc_metainfo_file GLOBAL PROPERTY FEECALC_METAINFO_FILE)
get_property(feecalc_hardened_dirs GLOBAL PROPERTY FEECALC_HARDENED_DIRS)

add_test(NAME package.desktop-entry
         COMMAND desktop-file-validate ${feecalc_desktop_file})
# desktop-file-validate exits 0 on warnings; a warning is a fault here too.
set_tests_properties(package.desktop-entry PROPERTIES
  FAIL_REGULAR_EXPRESSION "(error|warning):"
  LABELS "nosanitize;package")

add_test(NAME package.metainfo
         COMMAND appstreamcli validate --no-net --strict ${feecalc_metainfo_file})
set_tests_properties(package.metainfo PROPERTIES
  LABELS "nosanitize;package")

# The command line: options, one amount, lists of amounts, no display. It runs the program's
# own code, so the sanitizer build runs it too.
add_test(NAME app.command-line
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-command-line.sh $<TARGET_FILE:feecalc> ${PROJECT_VERSION})
set_tests_properties(app.command-line PROPERTIES
  ENVIRONMENT "${FEE_TEST_ENVIRONMENT};FEE_LOCALE_DIR=${CMAKE_CURRENT_BINARY_DIR}/locales"
  LABELS "fast;app")

# The source and binary packages, built once by dpkg-buildpackage (offscreen
# tests included) into package/ of this tree; the checks after it read that
# build. The reproducibility check builds once more and compares.
set(feecalc_package_out ${CMAKE_BINARY_DIR}/package)
add_test(NAME package.build
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-deb-build.sh ${PROJECT_SOURCE_DIR} ${feecalc_package_out})
set_tests_properties(package.build PROPERTIES
  FIXTURES_SETUP feecalc_deb
  TIMEOUT 900
  LABELS "nosanitize;package")

add_test(NAME package.deb
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-package.sh ${feecalc_package_out} ${PROJECT_VERSION})
add_test(NAME package.lintian
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-lintian.sh ${feecalc_package_out})
add_test(NAME package.hardening
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-hardening.sh ${feecalc_package_out}
                 ${feecalc_hardened_dirs})
add_test(NAME package.autopkgtests
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-autopkgtests.sh ${feecalc_package_out})
add_test(NAME package.reproducible
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-reproducible.sh ${PROJECT_SOURCE_DIR} ${feecalc_package_out})
set_tests_properties(package.deb package.lintian package.hardening package.autopkgtests package.reproducible PROPERTIES
  FIXTURES_REQUIRED feecalc_deb
  TIMEOUT 900
  LABELS "nosanitize;package")

# The window on a headless Wayland compositor, at its design size.
add_test(NAME package.wayland
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-wayland.sh $<TARGET_FILE:feecalc>)
set_tests_properties(package.wayland PROPERTIES
  TIMEOUT 120
  LABELS "nosanitize;package")
