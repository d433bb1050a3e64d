# The WebAssembly build (Emscripten): the engine and tarvelo-calc only. The
# engine's errors are C++ exceptions, which Emscripten ignores unless asked;
# node runs tarvelo-calc.js with the real files and exit status of the
# process, and compiles its module at once (Debian's node cannot fetch a
# .wasm by path asynchronously).
add_compile_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
add_link_options(-fexceptions -sDISABLE_EXCEPTION_CATCHING=0 -sNODERAWFS=1 -sEXIT_RUNTIME=1
                 -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1)
add_compile_options(-Wno-unsupported-floating-point-opt)
