# Copies the one .deb that cpack made in FROM to TO.
file(GLOB debs "${FROM}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${FROM}, found ${count}")
endif()
file(COPY_FILE "${debs}" "${TO}")
