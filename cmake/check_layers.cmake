# Checks the include rule of the layers over every folder under src:
#
#   core                      plain C++: no Qt header, no other folder
#   link, process             QtCore (link also QtSerialPort): core
#   session                   QtCore: core, link
#   shell                     QtGui, no widgets: core
#   net                       no widgets: core, link, session
#   ui                        core, link, session, shell
#   app, launcher             programs: every folder above, never another program
#   recorder, sim             programs without widgets: every folder above but ui
#
# ui and net never include each other. A folder under src that is not in the
# table fails the check, so a new folder gets its place here first. Run at
# configure time and as a test: cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
cmake_policy(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(programs app launcher recorder sim)
set(layers core link process session shell net ui ${programs})

# The folders each folder may include (core's own subfolders are always
# allowed: core headers are included by their folder under core).
set(may_include_core "")
set(may_include_link "")
set(may_include_process "")
set(may_include_session link)
set(may_include_shell "")
set(may_include_net link session)
set(may_include_ui link session shell)
set(may_include_app link process session shell net ui)
set(may_include_launcher link process session shell net ui)
set(may_include_recorder link process session shell net)
set(may_include_sim link process session shell net)

# Qt headers a folder must not include, by kind.
set(qt_any "<(Q|qt|q[a-z0-9_]*\\.h>)")
set(qt_gui_modules "QtGui|QtWidgets|QtPrintSupport|QtCharts|QtSvgWidgets|QtOpenGLWidgets")
set(qt_gui_classes
    "QGuiApplication|QPainter|QPixmap|QImage|QFont|QFontMetrics|QColor|QIcon|QScreen|QWindow|QDesktopServices|QPdfWriter|QTextDocument")
set(qt_widget_modules "QtWidgets|QtPrintSupport|QtCharts|QtSvgWidgets|QtOpenGLWidgets")
set(qt_widget_classes
    "QWidget|QMainWindow|QDialog|QLabel|QApplication|QPrinter|QAction|QMessageBox|QTableView|QPushButton|QComboBox|QLineEdit|QToolBar")
set(qt_gui "<(${qt_gui_modules})/|<(${qt_gui_classes}|${qt_widget_classes})>")
set(qt_widgets "<(${qt_widget_modules})/|<(${qt_widget_classes})>")
set(qt_network "<QtNetwork/|<QtHttpServer/|<(QTcpSocket|QTcpServer|QUdpSocket|QHostAddress|QNetworkAccessManager|QNetworkReply|QNetworkRequest|QHttpServer)>")

set(forbid_qt_core "${qt_any}")
set(forbid_qt_link "${qt_gui}|${qt_network}")
set(forbid_qt_process "${qt_gui}|${qt_network}|<QSerialPort")
set(forbid_qt_session "${qt_gui}|${qt_network}")
set(forbid_qt_shell "${qt_widgets}")
set(forbid_qt_net "${qt_gui}")
set(forbid_qt_ui "")
set(forbid_qt_app "")
set(forbid_qt_launcher "")
set(forbid_qt_recorder "${qt_gui}")
set(forbid_qt_sim "${qt_gui}")

set(failures "")

file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry ${entries})
    if(IS_DIRECTORY "${SOURCE_DIR}/${entry}" AND NOT entry IN_LIST layers)
        string(APPEND failures "  ${SOURCE_DIR}/${entry}: a folder without a layer\n")
    endif()
endforeach()

foreach(layer ${layers})
    set(forbidden "")
    foreach(other ${layers})
        if(NOT other STREQUAL layer AND NOT other IN_LIST may_include_${layer})
            list(APPEND forbidden ${other})
        endif()
    endforeach()
    list(JOIN forbidden "|" forbidden)
    set(include "#[ \t]*include[ \t]*")
    set(pattern "${include}\"(${forbidden})/")
    if(forbid_qt_${layer})
        string(REPLACE "|<" "|${include}<" qt_pattern "${include}${forbid_qt_${layer}}")
        string(APPEND pattern "|${qt_pattern}")
    endif()
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file ${files})
        file(STRINGS "${file}" hits REGEX "${pattern}")
        foreach(hit ${hits})
            string(APPEND failures "  ${file}: ${hit}\n")
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that break the layering rule:\n${failures}")
endif()
