# Runs the program without a display it can use: it must write one line that
# says so and end with status 1 (not abort).
#   cmake -DQOR=path/to/qor -P without_display.cmake
# With -DDISPLAY_NAME=:93 DISPLAY names a display that does not answer, and
# the line must name it.
if(DEFINED DISPLAY_NAME)
    set(display DISPLAY=${DISPLAY_NAME})
    set(expected "^qor: Keine Anzeige gefunden \\(DISPLAY=${DISPLAY_NAME} ist nicht erreichbar\\)\\.\n$")
else()
    set(display --unset=DISPLAY)
    set(expected "^qor: Keine Anzeige gefunden [^\n]*\n$")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${display} --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=XDG_SESSION_TYPE ${QOR}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "status ${status}, expected 1; it wrote:\n${err}")
endif()
if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "expected one line about the display, got:\n${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "nothing expected on standard output, got:\n${out}")
endif()
