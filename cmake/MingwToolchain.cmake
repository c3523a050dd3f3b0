# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model: std::thread and std::mutex need it in GCC 12). Programs built here
# run under wine, which CMake puts before them (tests listed and run by
# CTest).
#
# VELMORA_QT_MINGW_DIR, where set, is a Qt built for MinGW-w64 (the folder
# scripts/package-windows makes or unpacks): its packages are found there, and
# its code generators (moc, rcc, uic) are the build machine's own Qt's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(VELMORA_QT_MINGW_DIR)
    list(APPEND CMAKE_FIND_ROOT_PATH ${VELMORA_QT_MINGW_DIR})
    list(APPEND CMAKE_PREFIX_PATH ${VELMORA_QT_MINGW_DIR})
    set(QT_HOST_PATH /usr CACHE PATH "The build machine's Qt, whose tools the build runs")
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH
        "The CMake packages of the build machine's Qt")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELMORA_QT_MINGW_DIR)
# pkg-config looks at Windows libraries only, never at the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/x86_64-w64-mingw32/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VELMORA_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(VELMORA_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMORA_WINE})
endif()
