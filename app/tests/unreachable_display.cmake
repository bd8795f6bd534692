# Runs the program with a display that does not answer: it must write one
# line that names it and end with status 1 (not abort).
#   cmake -DQOR=path/to/qor -P unreachable_display.cmake
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:93 --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            --unset=XDG_SESSION_TYPE ${QOR}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "1")
    message(FATAL_ERROR "status ${status}, expected 1; it wrote:\n${err}")
endif()
if(NOT err STREQUAL "qor: Keine Anzeige gefunden (DISPLAY=:93 ist nicht erreichbar).\n")
    message(FATAL_ERROR "expected one line about the display :93, got:\n${err}")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "nothing expected on standard output, got:\n${out}")
endif()
