# Cross-compiling for 64-bit Windows with the mingw-w64 toolchain
# (Debian: g++-mingw-w64-x86-64). Where Wine is installed (Debian: wine64),
# it runs the built programs, so tests built for Windows run under ctest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(KORVAN_MINGW_TARGET x86_64-w64-mingw32)
# The compilers may be chosen on the command line, for example the variant
# with POSIX threads: -DCMAKE_CXX_COMPILER=${KORVAN_MINGW_TARGET}-g++-posix
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${KORVAN_MINGW_TARGET}-gcc)
endif()
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${KORVAN_MINGW_TARGET}-g++)
endif()
set(CMAKE_RC_COMPILER ${KORVAN_MINGW_TARGET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVAN_MINGW_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian keeps the 64-bit loader out of PATH.
find_program(KORVAN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KORVAN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVAN_WINE64})
endif()
