# The translation check of the test suite: brings a copy of each .ts file up to
# the sources with lupdate and fails when that copy has unfinished (new or
# changed texts) or vanished (texts gone from the sources) entries, or when
# lrelease reports unfinished translations.
# Usage: cmake -DLUPDATE=... -DLRELEASE=... -DSOURCES=... -DTS_FILES=... -DWORK=... -P Check.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failed FALSE)
foreach(ts IN LISTS TS_FILES)
    get_filename_component(name "${ts}" NAME)
    get_filename_component(base "${ts}" NAME_WE)
    set(copy "${WORK}/${name}")
    file(COPY_FILE "${ts}" "${copy}")
    execute_process(COMMAND "${LUPDATE}" -locations none -source-language en ${SOURCES} -ts "${copy}"
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "lupdate failed:\n${out}")
    endif()
    message(STATUS "${name}: ${out}")
    file(READ "${copy}" text)
    foreach(kind unfinished vanished obsolete)
        string(REGEX MATCHALL "type=\"${kind}\"" marks "${text}")
        list(LENGTH marks n)
        if(n GREATER 0)
            set(failed TRUE)
            message(SEND_ERROR "${name}: ${n} ${kind} entries after lupdate:")
            # The source texts, where the entry is laid out plainly.
            string(REGEX MATCHALL "<source>[^<]*</source>[^<]*<translation type=\"${kind}\""
                   hits "${text}")
            foreach(hit IN LISTS hits)
                string(REGEX REPLACE "^<source>([^<]*)</source>.*" "\\1" source "${hit}")
                message("    ${source}")
            endforeach()
        endif()
    endforeach()
    execute_process(COMMAND "${LRELEASE}" "${copy}" -qm "${WORK}/${base}.qm"
        RESULT_VARIABLE rc OUTPUT_VARIABLE report ERROR_VARIABLE report)
    message(STATUS "${name}: ${report}")
    string(REGEX MATCH "([0-9]+) unfinished" unfinished "${report}")
    if(NOT rc EQUAL 0 OR (unfinished AND NOT unfinished STREQUAL "0 unfinished")
       OR report MATCHES "Ignored [0-9]+ untranslated")
        set(failed TRUE)
        message(SEND_ERROR "${name}: lrelease reports unfinished translations")
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "Run the kalvoro_lupdate target and translate the entries above "
                        "(translations/README.md).")
endif()
