# The layering check itself: each case is a source tree with one file holding
# one include; the check must refuse the tree when the include breaks the rule
# and accept it when it keeps it.
#   cmake -DCHECK=<repo>/cmake/check_layers.cmake -DWORK=<scratch folder> -P check_layers_test.cmake
cmake_policy(VERSION 3.25)
if(NOT CHECK OR NOT WORK)
    message(FATAL_ERROR "CHECK and WORK must be set")
endif()

set(folders app core launcher link net process recorder session shell sim ui)

# folder | include | expected (refused or kept)
set(cases
    "core|<QString>|refused"
    "core|<QtCore/qglobal.h>|refused"
    "core|<qstring.h>|refused"
    "core|<queue>|kept"
    "core|\"link/meter_port.h\"|refused"
    "core|\"meter/protocol.h\"|kept"
    "core|<vector>|kept"
    "link|\"session/meter_session.h\"|refused"
    "link|<QWidget>|refused"
    "link|<QTcpSocket>|refused"
    "link|<QSerialPort>|kept"
    "link|\"live/ports_folder.h\"|kept"
    "process|\"session/recorder.h\"|refused"
    "process|<QSocketNotifier>|kept"
    "session|\"ui/main/panel.h\"|refused"
    "session|\"net/exporter.h\"|refused"
    "session|<QtWidgets/QWidget>|refused"
    "session|<QPainter>|refused"
    "session|\"link/meter_port.h\"|kept"
    "shell|<QWidget>|refused"
    "shell|\"session/wall_clock.h\"|refused"
    "shell|<QDesktopServices>|kept"
    "net|\"ui/main/panel.h\"|refused"
    "net|<QLabel>|refused"
    "net|\"session/recorder.h\"|kept"
    "ui|\"net/exporter.h\"|refused"
    "ui|\"app/main.h\"|refused"
    "ui|\"process/quit_on_signals.h\"|refused"
    "ui|\"shell/shell.h\"|kept"
    "ui|<QWidget>|kept"
    "app|\"recorder/options.h\"|refused"
    "app|\"ui/main/panel.h\"|kept"
    "app|\"process/quit_on_signals.h\"|kept"
    "launcher|\"sim/sim_meter.h\"|refused"
    "launcher|\"shell/shell.h\"|kept"
    "recorder|\"ui/main/panel.h\"|refused"
    "recorder|<QApplication>|refused"
    "recorder|\"net/export_set.h\"|kept"
    "sim|\"app/main.h\"|refused"
    "sim|<QWidget>|refused"
    "sim|\"process/quit_on_signals.h\"|kept")

set(failures "")
set(n 0)
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 folder)
    list(GET parts 1 include)
    list(GET parts 2 expected)
    math(EXPR n "${n} + 1")
    set(tree "${WORK}/case${n}")
    file(REMOVE_RECURSE "${tree}")
    foreach(f ${folders})
        file(MAKE_DIRECTORY "${tree}/${f}")
    endforeach()
    file(WRITE "${tree}/${folder}/probe.cpp" "#include ${include}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
    if(result EQUAL 0)
        set(got kept)
    else()
        set(got refused)
    endif()
    if(NOT got STREQUAL expected)
        string(APPEND failures "  ${folder}: #include ${include}: ${got}, expected ${expected}\n")
    endif()
endforeach()

# A folder that no layer names is refused, so a new one is placed on purpose.
set(tree "${WORK}/unplaced")
file(REMOVE_RECURSE "${tree}")
foreach(f ${folders} tools)
    file(MAKE_DIRECTORY "${tree}/${f}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    string(APPEND failures "  a folder without a layer was accepted\n")
endif()

file(REMOVE_RECURSE "${WORK}")
if(failures)
    message(FATAL_ERROR "The layering check decided wrongly:\n${failures}")
endif()
message(STATUS "${n} include cases and an unplaced folder decided as expected")
