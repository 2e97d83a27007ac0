# Checks that the program's user texts come from the string table: no line of
# the windows (src/ui) or of the session layer's messages (src/session) hands a
# text literal that holds a letter to something the user reads (a caption,
# label, tooltip, button, message box or message). A line that must keep a
# fixed text says why with the marker "// not a user text:". The check looks
# at one line at a time, so a call is written with its literal on its own line.
# Run as a test: cmake -DSOURCE_DIR=<repo>/src -P check_user_texts.cmake
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "check_user_texts: SOURCE_DIR is not set")
endif()

# Where a text goes to be read.
set(sinks "setText\\(|setWindowTitle\\(|setToolTip\\(|setPlaceholderText\\(|setStatusTip\\(|\\.Show\\(|Tell\\(|new Q[A-Za-z]+\\(|addAction\\(|MakeLabel\\(|FloodGauge\\(|\\*error = |\\*failure = |\\.note = |caption \\+?= |text \\+?= |QMessageBox::")
# A literal with a letter in it.
set(literal "(QStringLiteral|QString::fromLatin1|QString::fromUtf8|QLatin1String|tr)\\(\"[^\"]*[A-Za-z][^\"]*\"")

set(failures "")
foreach(layer ui session)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file ${files})
        file(STRINGS "${file}" lines REGEX "${literal}")
        foreach(line ${lines})
            # Escapes (\n, \r, \t) are no letters.
            string(REGEX REPLACE "\\\\[nrt]" "" bare "${line}")
            if(bare MATCHES "${literal}" AND bare MATCHES "${sinks}" AND
               NOT line MATCHES "// not a user text:")
                string(APPEND failures "  ${file}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    message(FATAL_ERROR "User texts outside the string table (texts::Str):\n${failures}")
endif()
