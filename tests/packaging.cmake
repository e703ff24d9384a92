# Desktop entry, metainfo and the Debian package. They check files and an
# unpacked program, not the build's code, so the sanitizer run leaves them out.
get_property(feecalc_desktop_file GLOBAL PROPERTY FEECALC_DESKTOP_FILE)
get_property(feecalc_metainfo_file GLOBAL PROPERTY FEECALC_METAINFO_FILE)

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

add_test(NAME package.deb
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/test-package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(package.deb PROPERTIES
  TIMEOUT 300
  LABELS "nosanitize;package")
