# Checks the include rule of the layers: each layer includes only the layers
# below it (core < link < session < net/ui < programs), core includes no Qt
# header at all and session and net no Qt Widgets header. Run at configure
# time and as a test: cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(widget_modules "QtWidgets|QtGui|QtPrintSupport|QtCharts|QtSvgWidgets|QtOpenGLWidgets")
set(widget_classes
    "QWidget|QMainWindow|QDialog|QLabel|QApplication|QGuiApplication|QPainter|QPrinter|QAction|QMessageBox|QTableView|QPixmap|QImage|QFont|QColor|QIcon|QPushButton|QComboBox|QLineEdit|QToolBar")
set(forbid_core "#[ \t]*include[ \t]*<Q|#[ \t]*include[ \t]*<qt|#[ \t]*include[ \t]*\"(link|session|net|ui|sim|app)/")
set(forbid_link "#[ \t]*include[ \t]*\"(session|net|ui|app)/|#[ \t]*include[ \t]*<(${widget_modules})/|#[ \t]*include[ \t]*<(${widget_classes})>")
set(forbid_session "#[ \t]*include[ \t]*\"(net|ui|app)/|#[ \t]*include[ \t]*<(${widget_modules})/|#[ \t]*include[ \t]*<(${widget_classes})>")
set(forbid_net "#[ \t]*include[ \t]*\"(ui|app)/|#[ \t]*include[ \t]*<(${widget_modules})/|#[ \t]*include[ \t]*<(${widget_classes})>")
set(forbid_ui "#[ \t]*include[ \t]*\"(net|app)/")

set(failures "")
foreach(layer core link session net ui)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file ${files})
        file(STRINGS "${file}" hits REGEX "${forbid_${layer}}")
        foreach(hit ${hits})
            string(APPEND failures "  ${file}: ${hit}\n")
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that break the layering rule:\n${failures}")
endif()
