# Building volgauge.html: the freestanding core as WebAssembly with Debian's
# clang and lld (wasm-ld), no C or C++ library; binaryen's wasm-opt rewrites the
# module so that it can wait (platform/web/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-unknown-unknown)
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 llvm-ar-15 llvm-ar-16)
# Nothing can be linked without our own runtime: the compiler checks only compile.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
