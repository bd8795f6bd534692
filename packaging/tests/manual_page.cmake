# The manual page is well formed (groff warns of nothing) and tells what the
# program does beyond the calculation.
#   cmake -DGROFF=<groff> -DPAGE=<qor.1> -P manual_page.cmake
execute_process(COMMAND "${GROFF}" -man -ww -z "${PAGE}" ERROR_VARIABLE warnings
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff: ${result} ${warnings}")
endif()
# Without hyphenation, the page as one line.
execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou -rHY=0 "${PAGE}" OUTPUT_VARIABLE text
                RESULT_VARIABLE result)
string(REGEX REPLACE "[ \n]+" " " text "${text}")
foreach(told
        "Abmarsch in 1 Minute" "Jetzt abmarschieren" "critical" "tray icon"
        "14:06:09 Abmarsch 10:10 → 20:20" "512|390" "Shift+Insert"
        "qor.ini.<date>-<time>.bak" "screen reader" "Angriffsplan" "Alle Burgen"
        "qor-plan.ini" "[coord]x|y[/coord]")
    string(FIND "${text}" "${told}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the manual page does not tell \"${told}\":\n${text}")
    endif()
endforeach()
