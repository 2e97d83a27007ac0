# Checks the include rule of the layers over every folder under src/. Each
# folder states which folders it may include (by folder: "session/recorder.h";
# core's own subfolders, "meter/protocol.h", count as core) and which Qt
# modules its Qt headers may come from. A layer never includes one above it:
#
#   core                      plain C++, no Qt at all
#   process, shell            beside core, on QtCore (shell: and QtGui)
#   link < session            QtCore (+ SerialPort in link), no widgets
#   net                       the exports, QtCore + QtNetwork, no widgets
#   sim                       the simulated meter on core, no widgets
#   ui                        windows on session and shell
#   app, recorder, launcher   the programs on top
#
# A folder without a rule here, a quoted include that names no folder, or a Qt
# header from a module the folder may not use fails the check.
# Run at configure time and as a test:
#   cmake -DSOURCE_DIR=<repo>/src -DQT_INCLUDE_DIR=<qt6 headers> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()
if(NOT QT_INCLUDE_DIR OR NOT IS_DIRECTORY "${QT_INCLUDE_DIR}/QtCore")
    message(FATAL_ERROR "check_layers: QT_INCLUDE_DIR (the folder holding QtCore/) is not set")
endif()

# The folders each folder may include, itself first.
set(allowed_core core)
set(allowed_process process)
set(allowed_shell shell)
set(allowed_link link core)
set(allowed_session session link core)
set(allowed_net net core)
set(allowed_sim sim process core)
set(allowed_ui ui session link shell core)
set(allowed_app app ui session link shell process core)
set(allowed_recorder recorder net session link process core)
set(allowed_launcher launcher shell core)

# The Qt modules each folder's Qt headers may come from.
set(qt_core "")
set(qt_process QtCore)
set(qt_shell QtCore QtGui)
set(qt_link QtCore QtSerialPort)
set(qt_session QtCore)
set(qt_net QtCore QtNetwork)
set(qt_sim QtCore)
set(qt_ui QtCore QtGui QtWidgets QtPrintSupport)
set(qt_app QtCore QtGui QtWidgets)
set(qt_recorder QtCore QtNetwork)
set(qt_launcher QtCore QtGui QtWidgets)

set(failures "")

file(GLOB top_entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
set(folders "")
foreach(entry ${top_entries})
    if(IS_DIRECTORY "${SOURCE_DIR}/${entry}")
        list(APPEND folders ${entry})
        if(NOT DEFINED allowed_${entry} OR NOT DEFINED qt_${entry})
            string(APPEND failures "  src/${entry}/: a folder with no layering rule in check_layers.cmake\n")
        endif()
    endif()
endforeach()

# core's subfolders are included without "core/"; a name that is both would be
# ambiguous.
set(core_subfolders "")
if(IS_DIRECTORY "${SOURCE_DIR}/core")
    file(GLOB core_entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/core" "${SOURCE_DIR}/core/*")
    foreach(entry ${core_entries})
        if(IS_DIRECTORY "${SOURCE_DIR}/core/${entry}")
            list(APPEND core_subfolders ${entry})
            if(entry IN_LIST folders)
                string(APPEND failures "  src/core/${entry}/: named like the folder src/${entry}/\n")
            endif()
        endif()
    endforeach()
endif()

file(GLOB qt_modules LIST_DIRECTORIES true RELATIVE "${QT_INCLUDE_DIR}" "${QT_INCLUDE_DIR}/Qt*")

foreach(folder ${folders})
    if(NOT DEFINED allowed_${folder})
        continue()
    endif()
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file ${files})
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        get_filename_component(file_dir "${file}" DIRECTORY)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${lines})
            if(line MATCHES "include[ \t]*\"([^\"]+)\"")
                set(header "${CMAKE_MATCH_1}")
                if(NOT header MATCHES "/")
                    # A header beside the file.
                    if(NOT EXISTS "${file_dir}/${header}")
                        string(APPEND failures "  src/${shown}: ${line} (include it by its folder)\n")
                    endif()
                    continue()
                endif()
                string(REGEX REPLACE "/.*" "" first "${header}")
                if(first IN_LIST core_subfolders)
                    set(layer core)
                elseif(first IN_LIST folders)
                    set(layer ${first})
                else()
                    string(APPEND failures "  src/${shown}: ${line} (no folder ${first} under src/)\n")
                    continue()
                endif()
                if(NOT layer IN_LIST allowed_${folder})
                    string(APPEND failures "  src/${shown}: ${line} (${folder} may not include ${layer})\n")
                endif()
            elseif(line MATCHES "include[ \t]*<([^>]+)>")
                set(header "${CMAKE_MATCH_1}")
                set(module "")
                if(header MATCHES "^(Qt[A-Za-z]*)/")
                    set(module "${CMAKE_MATCH_1}")
                else()
                    foreach(candidate ${qt_modules})
                        if(EXISTS "${QT_INCLUDE_DIR}/${candidate}/${header}")
                            set(module ${candidate})
                            break()
                        endif()
                    endforeach()
                endif()
                if(module AND NOT module IN_LIST qt_${folder})
                    string(APPEND failures "  src/${shown}: ${line} (${folder} may not use ${module})\n")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Includes that break the layering rule:\n${failures}")
endif()
