# Shared helpers for Velmora's targets.

# Warnings every target gets; VELMORA_WARNINGS_AS_ERRORS turns them into errors.
function(velmora_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast)
    if(VELMORA_WARNINGS_AS_ERRORS)
        target_compile_options(${target} PRIVATE -Werror)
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
    target_compile_options(${target} PRIVATE -Wconversion -Wsign-conversion
                                             -Wimplicit-fallthrough)
endfunction()

# A GoogleTest program registered with CTest. TZ_LIST runs it once per time zone.
function(velmora_gtest target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK;TZ_LIST;ENVIRONMENT" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    velmora_warnings(${target})
    if(ARG_TZ_LIST)
        foreach(tz IN LISTS ARG_TZ_LIST)
            string(REPLACE "/" "_" tz_name ${tz})
            add_test(NAME ${target}.TZ_${tz_name} COMMAND ${target})
            set_tests_properties(${target}.TZ_${tz_name} PROPERTIES
                                 ENVIRONMENT "TZ=${tz};${ARG_ENVIRONMENT}")
        endforeach()
    else()
        add_test(NAME ${target} COMMAND ${target})
        if(ARG_ENVIRONMENT)
            set_tests_properties(${target} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
        endif()
    endif()
endfunction()

# Time zones under which every capture-time test runs: UTC, one with daylight
# saving ahead of UTC, one without ahead of UTC, one with daylight saving behind UTC.
set(VELMORA_TEST_TIME_ZONES "UTC" "Europe/Berlin" "Asia/Tokyo" "America/Los_Angeles"
    CACHE INTERNAL "")
