# The program's translations: Linguist's lupdate and lrelease (Debian's
# qt6-l10n-tools) over the .ts files of this folder. The .qm files, with Qt's own
# qtbase translation for the standard dialogs' buttons, are embedded in kalvoro_ui
# as resources under :/translations/.

set(KALVORO_TRANSLATIONS_DIR ${PROJECT_SOURCE_DIR}/translations)
set(KALVORO_TS_FILES ${KALVORO_TRANSLATIONS_DIR}/kalvoro_zh_CN.ts)
# Every folder whose texts are translated: the program, the report library included.
set(KALVORO_TRANSLATED_SOURCES ${PROJECT_SOURCE_DIR}/src)

set(_kalvoro_qt_prefix "${QT6_INSTALL_PREFIX}")
if(NOT _kalvoro_qt_prefix)
    set(_kalvoro_qt_prefix /usr)
endif()
set(_kalvoro_qt_bins ${_kalvoro_qt_prefix}/${QT6_INSTALL_BINS})
# Qt 6's own tools first: /usr/bin/lupdate may be Qt 5's.
find_program(KALVORO_LUPDATE NAMES lupdate HINTS ${_kalvoro_qt_bins} NO_DEFAULT_PATH)
find_program(KALVORO_LUPDATE NAMES lupdate-qt6 lupdate)
find_program(KALVORO_LRELEASE NAMES lrelease HINTS ${_kalvoro_qt_bins} NO_DEFAULT_PATH)
find_program(KALVORO_LRELEASE NAMES lrelease-qt6 lrelease)
if(NOT KALVORO_LUPDATE OR NOT KALVORO_LRELEASE)
    message(FATAL_ERROR "lupdate and lrelease not found: install qt6-l10n-tools (scripts/setup.sh)")
endif()

find_file(KALVORO_QTBASE_ZH_QM qtbase_zh_CN.qm
    HINTS ${_kalvoro_qt_prefix}/${QT6_INSTALL_TRANSLATIONS} /usr/share/qt6/translations
    NO_DEFAULT_PATH)
if(NOT KALVORO_QTBASE_ZH_QM)
    message(FATAL_ERROR "qtbase_zh_CN.qm not found: install qt6-translations-l10n (scripts/setup.sh)")
endif()

# Builds the .qm files; fails when a .ts file has unfinished or obsolete entries.
function(kalvoro_add_translations target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/translations)
    file(MAKE_DIRECTORY ${out})
    set(qm_files)
    foreach(ts IN LISTS KALVORO_TS_FILES)
        get_filename_component(base ${ts} NAME_WE)
        set(qm ${out}/${base}.qm)
        add_custom_command(OUTPUT ${qm}
            COMMAND ${CMAKE_COMMAND} -DLRELEASE=${KALVORO_LRELEASE} -DTS=${ts} -DQM=${qm}
                    -P ${KALVORO_TRANSLATIONS_DIR}/Release.cmake
            DEPENDS ${ts} ${KALVORO_TRANSLATIONS_DIR}/Release.cmake
            COMMENT "Releasing ${base}.qm"
            VERBATIM)
        list(APPEND qm_files ${qm})
    endforeach()
    configure_file(${KALVORO_QTBASE_ZH_QM} ${out}/qtbase_zh_CN.qm COPYONLY)
    list(APPEND qm_files ${out}/qtbase_zh_CN.qm)
    set_source_files_properties(${qm_files} PROPERTIES GENERATED TRUE)
    qt_add_resources(${target} kalvoro_translations
        PREFIX /translations
        BASE ${out}
        FILES ${qm_files})

    # Brings the .ts files up to the sources: new texts come in unfinished, texts
    # no longer in the sources go. Run it, then translate what is unfinished.
    add_custom_target(kalvoro_lupdate
        COMMAND ${KALVORO_LUPDATE} -locations none -no-obsolete -source-language en
                ${KALVORO_TRANSLATED_SOURCES} -ts ${KALVORO_TS_FILES}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        COMMENT "Updating the .ts files from the sources"
        VERBATIM)
endfunction()
