#Run as a test : code above the platform reaches the platform's services (the trace, scripted
#answers, message boxes, string compares, files, ...) through platform / win and platform / afx,
#never through a backend 's header nor a host' s : SDL and the POSIX headers(<unistd.h>,
# <strings.h>, <pthread.h>, <sys /...>, ...) belong to platform / alone.Fails with the lines that
#include one.
#cmake - DSOURCE_ROOT = < repository> - P CheckBackendIncludes.cmake
set(globs)
foreach(layer shell engine lobby doorman activities)
    list(APPEND globs ${SOURCE_ROOT}/${
    layer}/*.h ${SOURCE_ROOT}/${layer}/*.cpp)
endforeach()
file(GLOB_RECURSE sources ${globs})

# The POSIX headers that standard C and C++ do not have, and the folders of host headers.
set(posix_headers
    aio cpio dirent dlfcn fcntl fmtmsg fnmatch ftw glob grp iconv langinfo libgen
    monetary mqueue ndbm netdb nl_types poll pthread pwd regex sched search semaphore spawn
    strings stropts syslog tar termios trace ulimit unistd utime utmpx wordexp)
list(JOIN posix_headers "|" posix_names)
set(include_line "^[ \t]*#[ \t]*include[ \t]*")
set(host_header
    "${include_line}([\"<]platform/backend/|<(${posix_names})\\.h>|<(sys|net|netinet|arpa|linux)/|[\"<]SDL)"
)

set(found "")
foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "${host_header}")
    foreach(line ${includes})
        file(RELATIVE_PATH name ${SOURCE_ROOT} ${source})
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "code above the platform includes a backend or host header:${found}")
endif()
