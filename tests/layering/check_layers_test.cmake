# The layering check catches an include that runs the wrong way: each case
# writes one include into a small tree of the source folders and runs
# check_layers.cmake on it.
#   cmake -DCHECKER=<check_layers.cmake> -DQT_INCLUDE_DIR=<qt6 headers>
#         -DWORK_DIR=<scratch folder> -P check_layers_test.cmake
cmake_minimum_required(VERSION 3.20)
foreach(required CHECKER QT_INCLUDE_DIR WORK_DIR)
    if(NOT ${required})
        message(FATAL_ERROR "check_layers_test: ${required} is not set")
    endif()
endforeach()

set(folders core/meter core/texts process shell link session net sim ui/main app recorder launcher)

# file in the tree | the include it holds | what the failure names (empty: no failure)
set(cases
    "core/meter/a.h|#include \"texts/b.h\"|"
    "core/meter/a.h|#include <vector>|"
    "core/meter/a.h|#include <QString>|core may not use QtCore"
    "core/meter/a.h|#include \"link/b.h\"|core may not include link"
    "link/a.h|#include <QSerialPort>|"
    "link/a.h|#include \"session/b.h\"|link may not include session"
    "session/a.h|#include \"link/b.h\"|"
    "session/a.h|#include \"ui/main/b.h\"|session may not include ui"
    "session/a.h|#include <QWidget>|session may not use QtWidgets"
    "session/a.h|#include <QtGui/QColor>|session may not use QtGui"
    "net/a.h|#include \"session/b.h\"|net may not include session"
    "net/a.h|#include <QTcpServer>|"
    "sim/a.h|#include \"link/b.h\"|sim may not include link"
    "shell/a.h|#include \"ui/main/b.h\"|shell may not include ui"
    "process/a.h|#include \"session/b.h\"|process may not include session"
    "ui/main/a.h|#include \"session/b.h\"|"
    "ui/main/a.h|#include \"net/b.h\"|ui may not include net"
    "ui/main/a.h|#include \"recorder/b.h\"|ui may not include recorder"
    "ui/main/a.h|#include \"beside.h\"|include it by its folder"
    "app/a.cpp|#include \"ui/main/b.h\"|"
    "app/a.cpp|#include \"../ui/main/b.h\"|no folder .. under src/"
    "recorder/a.cpp|#include \"net/b.h\"|"
    "recorder/a.cpp|#include \"ui/main/b.h\"|recorder may not include ui"
    "recorder/a.cpp|#include <QApplication>|recorder may not use QtWidgets"
    "launcher/a.cpp|#include \"session/b.h\"|launcher may not include session"
    "newfolder/a.h|#include <vector>|src/newfolder/: a folder with no layering rule")

set(wrong "")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 include)
    list(LENGTH parts count)
    set(expected "")
    if(count GREATER 2)
        list(GET parts 2 expected)
    endif()

    set(tree "${WORK_DIR}/src")
    file(REMOVE_RECURSE "${tree}")
    foreach(folder ${folders})
        file(MAKE_DIRECTORY "${tree}/${folder}")
    endforeach()
    file(WRITE "${tree}/${file}" "${include}\n")

    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -DQT_INCLUDE_DIR=${QT_INCLUDE_DIR} -P ${CHECKER}
                    RESULT_VARIABLE result ERROR_VARIABLE errors)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            string(APPEND wrong "  ${file}: ${include}: refused, should pass:\n${errors}\n")
        endif()
    else()
        string(FIND "${errors}" "${expected}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            string(APPEND wrong "  ${file}: ${include}: should fail with \"${expected}\", got ${result}:\n${errors}\n")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}/src")

if(wrong)
    message(FATAL_ERROR "The layering check judged wrongly:\n${wrong}")
endif()
