# Checks that the airvantis program reads its diagnostic switches (AIRV_...)
# in one place, ui/common/diagnostics.cpp, which main runs once and hands
# down: no other file of the program's own layers (app, ui, session) names
# one in code. (The ports folder's AIRV_PORTS_DIR is read in the link layer,
# shared with airvantis-rec; diagnostics.cpp takes it from there once.)
# Run as a test: cmake -DSOURCE_DIR=<repo>/src -P check_diagnostics.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_diagnostics: SOURCE_DIR is not set")
endif()

set(reads "\"AIRV_[A-Z_]+\"")
set(home "${SOURCE_DIR}/ui/common/diagnostics.cpp")

set(failures "")
foreach(layer app ui session)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file ${files})
        if(file STREQUAL home)
            continue()
        endif()
        file(STRINGS "${file}" hits REGEX "${reads}")
        foreach(hit ${hits})
            # Comments may name a switch.
            if(NOT hit MATCHES "^[ \t]*//")
                string(APPEND failures "  ${file}: ${hit}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "Environment read outside ui/common/diagnostics.cpp:\n${failures}")
endif()
