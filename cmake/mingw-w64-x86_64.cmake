# SPDX-License-Identifier: MIT
# Cross-builds the Windows programs on Debian with mingw-w64 (package g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The posix thread model gives the standard library's threads and std::filesystem; linked
# statically, the programs need nothing but the system's own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORDALO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORDALO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORDALO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ORDALO_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ORDALO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
