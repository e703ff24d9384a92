# The program as a screen reader sees it from outside, driven by a Python
# client (Debian's python3, for pyatspi) on a desktop a script makes for it.
# They run the built program as a separate process, so the sanitizer run
# leaves them out. Python runs with -B, and the Pythons the scripts start
# with PYTHONDONTWRITEBYTECODE: imports leave no bytecode in the source tree.
function(fee_add_screen_reader_test name script client timeout)
  add_test(NAME accessibility.${name}
           COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/${script}
                   /usr/bin/python3 -B ${CMAKE_CURRENT_SOURCE_DIR}/${client} $<TARGET_FILE:feecalc>)
  set_tests_properties(accessibility.${name} PROPERTIES
    ENVIRONMENT "${FEE_PYTHON_ENVIRONMENT}"
    TIMEOUT ${timeout}
    LABELS "nosanitize;accessibility")
endfunction()

# An AT-SPI client on a private session bus, accessibility bus and X server
# of its own.
fee_add_screen_reader_test(atspi-client with-atspi-bus.sh atspi_client.py 300)

# What the Orca screen reader speaks of the window, driven by keys: Orca,
# speech-dispatcher with null audio and openbox on a private desktop, read
# from Orca's debug log.
fee_add_screen_reader_test(orca-speech with-screen-reader.sh orca_speech.py 600)
