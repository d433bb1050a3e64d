# SPDX-License-Identifier: GPL-3.0-or-later
# The WebAssembly build (Emscripten): the engine and tarvelo-calc only. The
# engine's errors are C++ exceptions, which Emscripten ignores unless asked;
# node runs tarvelo-calc.js with the real files and exit status of the
# process, and compiles its module at once (Debian's node cannot fetch a
# .wasm by path asynchronously). printf writes a long double with all its
# digits only with PRINTF_LONG_DOUBLE (by default it prints the double
# nearest to it).
add_compile_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sNODERAWFS=1 -sEXIT_RUNTIME=1
                 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sPRINTF_LONG_DOUBLE=1)
add_compile_options(-Wno-unsupported-floating-point-opt)

# The engine's tests run under node, with GoogleTest built from Debian's
# source of it (libgtest-dev ships it in /usr/src/googletest).
if(BUILD_TESTING)
  find_program(TARVELO_NODE node REQUIRED)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
