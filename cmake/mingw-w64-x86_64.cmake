# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (the
# posix thread model, which C++ threads and Qt need):
#   cmake -S . -B build/windows/tarvelo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# A Qt for Windows is found through CMAKE_PREFIX_PATH (scripts/windows-build
# builds one into build/windows/qt); without one, only the engine and
# tarvelo-calc are built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVELO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVELO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVELO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVELO_MINGW_TRIPLET}-windres)

# The MinGW headers and libraries, and any given with -DCMAKE_FIND_ROOT_PATH
# (scripts/windows-build gives its Qt for Windows, build/windows/qt).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${TARVELO_MINGW_TRIPLET})
# Programs run at build time are the host's; libraries and headers are
# Windows ones only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
