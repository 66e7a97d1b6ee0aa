# Run as a test: the ThreadSanitizer presets build only the targets their build preset names and
# run the tests their test preset's filter names. A test that the filter names but whose test
# program (tests/<folder>/ is <folder>_tests) the build leaves out would be skipped without a word,
# so this fails naming each such test. The test programs of that build hold only the sources of
# the tests its configure preset's LUMEN_TEST_FILTER names: that filter must be the test preset's.
# cmake -DSOURCE_ROOT=<repository> -P CheckThreadSanitizerTargets.cmake
cmake_minimum_required(VERSION 3.21)
include(${CMAKE_CURRENT_LIST_DIR}/TestsNamed.cmake)
file(READ ${SOURCE_ROOT}/CMakePresets.json presets)

# The entry of the presets' array kind whose name is "tsan", as JSON text.
function(tsan_preset kind out)
    string(JSON count LENGTH "${presets}" ${kind})
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        string(JSON name GET "${presets}" ${kind} ${i} name)
        if(name STREQUAL "tsan")
            string(JSON entry GET "${presets}" ${kind} ${i})
            set(${out} "${entry}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "CMakePresets.json has no ${kind} entry named tsan")
endfunction()

tsan_preset(configurePresets configure)
tsan_preset(buildPresets build)
tsan_preset(testPresets test)
string(JSON filter GET "${test}" filter include name)
string(JSON sources_filter ERROR_VARIABLE no_filter GET "${configure}" cacheVariables
       LUMEN_TEST_FILTER)
if(NOT sources_filter STREQUAL filter)
    message(FATAL_ERROR "the tsan configure preset's LUMEN_TEST_FILTER (${sources_filter}) is not "
                        "its test preset's filter (${filter})")
endif()
set(targets)
string(JSON count LENGTH "${build}" targets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON target GET "${build}" targets ${i})
    list(APPEND targets ${target})
endforeach()

file(GLOB_RECURSE sources ${SOURCE_ROOT}/tests/*.cpp)
set(missing "")
foreach(source ${sources})
    lumen_tests_of(${source} tests)
    file(RELATIVE_PATH name ${SOURCE_ROOT}/tests ${source})
    string(REGEX REPLACE "/.*" "" folder ${name})
    foreach(test ${tests})
        if(test MATCHES "${filter}" AND NOT "${folder}_tests" IN_LIST targets)
            string(APPEND missing "\n  ${test} (tests/${name}, in ${folder}_tests)")
        endif()
    endforeach()
endforeach()
if(missing)
    message(FATAL_ERROR "the tsan build preset does not build the test programs of:${missing}")
endif()
