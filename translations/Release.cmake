# Runs lrelease on one .ts file and fails when it has unfinished, untranslated or
# obsolete entries, so that no half-translated program is ever built.
# Usage: cmake -DLRELEASE=... -DTS=... -DQM=... -P Release.cmake
file(READ "${TS}" ts_text)
foreach(kind unfinished vanished obsolete)
    string(REGEX MATCHALL "type=\"${kind}\"" hits "${ts_text}")
    list(LENGTH hits n)
    if(n GREATER 0)
        message(FATAL_ERROR "${TS}: ${n} ${kind} entries; translate them "
                            "(see translations/README.md)")
    endif()
endforeach()
execute_process(COMMAND "${LRELEASE}" "${TS}" -qm "${QM}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lrelease failed on ${TS}:\n${report}")
endif()
string(REGEX MATCH "([0-9]+) unfinished" unfinished "${report}")
string(REGEX MATCH "Ignored ([0-9]+) untranslated" untranslated "${report}")
if((unfinished AND NOT unfinished STREQUAL "0 unfinished") OR untranslated)
    message(FATAL_ERROR "lrelease reports texts without a translation in ${TS}:\n${report}")
endif()
