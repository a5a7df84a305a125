# What both mingw-w64 toolchain files share; they set CMAKE_SYSTEM_PROCESSOR
# and KORVAN_MINGW_TARGET first.
set(CMAKE_SYSTEM_NAME Windows)

# The compilers may be chosen on the command line, for example the variant
# with POSIX threads: -DCMAKE_CXX_COMPILER=${KORVAN_MINGW_TARGET}-g++-posix
if(NOT CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER ${KORVAN_MINGW_TARGET}-gcc)
endif()
if(NOT CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER ${KORVAN_MINGW_TARGET}-g++)
endif()
set(CMAKE_RC_COMPILER ${KORVAN_MINGW_TARGET}-windres)

# Libraries and headers come from the target's tree only, and from the
# prefixes given as CMAKE_PREFIX_PATH (libraries built for the target, such
# as those of .ci/windows-libraries); programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVAN_MINGW_TARGET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
