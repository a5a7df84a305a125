# Cross-compiling for 64-bit Windows with the mingw-w64 toolchain
# (Debian: g++-mingw-w64-x86-64). Where Wine is installed (Debian: wine64),
# it runs the built programs, so tests built for Windows run under ctest.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(KORVAN_MINGW_TARGET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Debian keeps the 64-bit loader out of PATH.
find_program(KORVAN_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KORVAN_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KORVAN_WINE64})
endif()
