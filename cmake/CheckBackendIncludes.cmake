# Run as a test: code above the platform reaches the platform's services (the trace, scripted
# answers, message boxes, ...) through platform/win and platform/afx, never through a backend's
# header. Fails with the lines that do.
#   cmake -DSOURCE_ROOT=<repository> -P CheckBackendIncludes.cmake
set(globs)
foreach(layer shell engine lobby doorman activities)
    list(APPEND globs ${SOURCE_ROOT}/${layer}/*.h ${SOURCE_ROOT}/${layer}/*.cpp)
endforeach()
file(GLOB_RECURSE sources ${globs})
set(found "")
foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]platform/backend/")
    foreach(line ${includes})
        file(RELATIVE_PATH name ${SOURCE_ROOT} ${source})
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "code above the platform includes a backend header:${found}")
endif()
