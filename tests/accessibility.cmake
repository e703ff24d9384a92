# The program as a screen reader sees it from outside: a Python AT-SPI client
# on a private session bus, accessibility bus and X server of its own. It runs
# the built program as a separate process, so the sanitizer run leaves it out.
add_test(NAME accessibility.atspi-client
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-atspi-bus.sh
                 /usr/bin/python3 -B ${CMAKE_CURRENT_SOURCE_DIR}/atspi_client.py $<TARGET_FILE:feecalc>)
set_tests_properties(accessibility.atspi-client PROPERTIES
  TIMEOUT 300
  LABELS "nosanitize;accessibility")

# Python runs with -B: its imports leave no bytecode in the source tree.
# What the Orca screen reader speaks of the window, driven by keys: Orca,
# speech-dispatcher with null audio and openbox on a private desktop
# (scripts/with-screen-reader.sh), read from Orca's debug log.
add_test(NAME accessibility.orca-speech
         COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/with-screen-reader.sh
                 /usr/bin/python3 -B ${CMAKE_CURRENT_SOURCE_DIR}/orca_speech.py $<TARGET_FILE:feecalc>)
set_tests_properties(accessibility.orca-speech PROPERTIES
  TIMEOUT 600
  LABELS "nosanitize;accessibility")
