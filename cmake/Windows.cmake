# SPDX-License-Identifier: GPL-3.0-or-later
# What the Windows build (cmake/mingw-w64-x86_64.cmake) does differently.
#
# Tests: Debian's googletest sources are built for Windows with the tests,
# and the Windows test programs run through Wine (tests/windows/wine-run).
# Only those programs get Wine as their emulator; a host tool run by a test
# (python3, a shell script) is never run through it.
set(TARVELO_WINE_RUN ${PROJECT_SOURCE_DIR}/tests/windows/wine-run)
function(tarvelo_run_with_wine target)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
               TARVELO_WINEPREFIX=${PROJECT_BINARY_DIR}/wine ${TARVELO_WINE_RUN})
endfunction()

if(BUILD_TESTING AND NOT TARGET GTest::gtest_main)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  # (it names its targets GTest::gtest and GTest::gtest_main itself)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The programs need no MinGW runtime DLL beside them: libgcc, libstdc++ and
# winpthread are linked in. (The window program shares the runtime DLLs with
# Qt's instead; see src/ui/window.cmake.)
function(tarvelo_static_runtime target)
  target_link_options(${target} PRIVATE -static)
endfunction()
