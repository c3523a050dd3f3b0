# Shared helpers for Velmora's targets.

include(GoogleTest)

# Warnings every target gets; VELMORA_WARNINGS_AS_ERRORS turns them into errors.
function(velmora_warnings target)
    if(MSVC)
        # Not tried: the flags an MSVC build would take in place of GCC's.
        target_compile_options(${target} PRIVATE /W4 /utf-8)
        if(VELMORA_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE /WX)
        endif()
        return()
    endif()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast)
    if(VELMORA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
        # GCC 12 at -O3 warns of overlapping or out-of-bounds copies inside
        # std::basic_string and std::copy that cannot happen (GCC bugs 105329,
        # 105651): shown, but not errors, in optimised builds.
        target_compile_options(${target} PRIVATE
            $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<CONFIG:Release>>:-Wno-error=restrict;-Wno-error=array-bounds>)
    endif()
endfunction()

# The toolkit-free core (metadata, collection, export) must never see Qt.
# A core library is refused at configure time when one of its files includes a
# Qt header or when it is asked to link a Qt target.
function(velmora_core_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    file(GLOB_RECURSE core_files CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(file IN LISTS core_files)
        file(STRINGS ${file} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]*|qt[a-z]*/)")
        if(qt_includes)
            message(FATAL_ERROR "${file} is part of the toolkit-free core and must not include Qt: ${qt_includes}")
        endif()
    endforeach()
    foreach(lib IN LISTS ARG_LINK)
        if(lib MATCHES "^Qt")
            message(FATAL_ERROR "${target} is part of the toolkit-free core and must not link ${lib}")
        endif()
    endforeach()
    add_library(${target} STATIC ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${ARG_LINK} Threads::Threads)
    velmora_warnings(${target})
    # Bytes, counts and offsets from files are this code's daily work: every
    # narrowing or change of sign is written out.
    if(NOT MSVC)
        target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion
                                                 -Wimplicit-fallthrough)
    endif()
endfunction()

# The command that runs a program with more variables in its environment:
# env(1) where there is one, as it starts in a fraction of cmake's time.
find_program(VELMORA_ENV_PROGRAM env)
if(VELMORA_ENV_PROGRAM)
    set(VELMORA_ENV_COMMAND ${VELMORA_ENV_PROGRAM})
else()
    set(VELMORA_ENV_COMMAND ${CMAKE_COMMAND} -E env)
endif()

# A GoogleTest program whose tests CTest runs one by one, so that `ctest -j`
# keeps every core busy until the last test instead of waiting for the longest
# program. CTest lists the tests when it starts, by running the program.
#
# ENVIRONMENT (VAR=value entries) is the program's environment both when it
# lists its tests and when it runs one: it starts through env(1), set as the
# program's launcher (CROSSCOMPILING_EMULATOR, which CTest's GoogleTest
# module puts before every run of it), since a list of variables does not
# survive as a test property of listed tests.
#
# TZ_LIST runs the tests that ZONE_TESTS selects (a GoogleTest filter: the
# tests whose results depend on the local clock; all of them when it is left
# out) once per time zone, with the zone's name after the test's, and every
# other test of the program once, in the zone CTest itself runs in.
function(velmora_gtest target)
    cmake_parse_arguments(ARG "" "ZONE_TESTS" "SOURCES;LINK;TZ_LIST;ENVIRONMENT" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    velmora_warnings(${target})
    if(ARG_ENVIRONMENT)
        set_target_properties(${target} PROPERTIES
            CROSSCOMPILING_EMULATOR "${VELMORA_ENV_COMMAND};${ARG_ENVIRONMENT}")
    endif()
    # Names with parameters end in the instance's name (/Intel, /0), not in
    # the printed bytes of the parameter.
    set(discovery TEST_PREFIX "${target}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                  NO_PRETTY_VALUES)
    if(NOT ARG_TZ_LIST)
        gtest_discover_tests(${target} ${discovery})
        return()
    endif()
    if(NOT ARG_ZONE_TESTS)
        set(ARG_ZONE_TESTS "*")
    endif()
    foreach(tz IN LISTS ARG_TZ_LIST)
        string(REPLACE "/" "_" tz_name ${tz})
        gtest_discover_tests(${target} ${discovery}
            TEST_SUFFIX ".TZ_${tz_name}"
            TEST_FILTER "${ARG_ZONE_TESTS}"
            PROPERTIES ENVIRONMENT "TZ=${tz}")
    endforeach()
    if(NOT ARG_ZONE_TESTS STREQUAL "*")
        gtest_discover_tests(${target} ${discovery} TEST_FILTER "-${ARG_ZONE_TESTS}")
    endif()
endfunction()

# Time zones under which every test of local time runs: UTC, one with daylight
# saving ahead of UTC, one without ahead of UTC, one with daylight saving behind UTC.
set(VELMORA_TEST_TIME_ZONES "UTC" "Europe/Berlin" "Asia/Tokyo" "America/Los_Angeles"
    CACHE INTERNAL "")
if(WIN32)
    # A Windows build's zone is the system's; under wine it is the Windows zone
    # that matches TZ when the program starts. Two zones with daylight saving,
    # one on either side of UTC.
    set(VELMORA_TEST_TIME_ZONES "Europe/Berlin" "America/Los_Angeles" CACHE INTERNAL "")
endif()
