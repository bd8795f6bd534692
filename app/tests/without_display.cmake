# Runs the program with no display and no platform chosen: it must write one
# line that says so and end with status 1 (not abort).
#   cmake -DQOR=path/to/qor -P without_display.cmake
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=QT_QPA_PLATFORM ${QOR}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "status ${status}, expected 1; it wrote:\n${err}")
endif()
if(NOT err MATCHES "^qor: Keine Anzeige gefunden [^\n]*\n$")
    message(FATAL_ERROR "expected one line about the missing display, got:\n${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "nothing expected on standard output, got:\n${out}")
endif()
