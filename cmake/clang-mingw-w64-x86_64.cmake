# Cross-compiles for 64-bit Windows with Debian's Clang against the MinGW-w64 headers and libraries,
# and runs the results under Wine. Its diagnostics are close to clang-cl's.
#
# Clang finds the MinGW-w64 C headers by itself but not libstdc++: that comes from the
# posix-threads MinGW-w64 GCC (GoogleTest needs std::mutex), whichever version is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORLUMEN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${ORLUMEN_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${ORLUMEN_MINGW_TRIPLE})
# LLVM's resource compiler, so that the resources go through the LLVM tools as the code does (the
# GCC build uses GNU windres). It preprocesses with Clang, which needs the target for the
# MinGW-w64 headers.
file(GLOB _orlumen_llvm_windres /usr/lib/llvm-*/bin/llvm-windres)
list(SORT _orlumen_llvm_windres COMPARE NATURAL ORDER DESCENDING)
find_program(ORLUMEN_LLVM_WINDRES NAMES llvm-windres ${_orlumen_llvm_windres} REQUIRED)
set(CMAKE_RC_COMPILER ${ORLUMEN_LLVM_WINDRES})
set(CMAKE_RC_FLAGS_INIT "--target=${ORLUMEN_MINGW_TRIPLE}")

file(GLOB _orlumen_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${ORLUMEN_MINGW_TRIPLE}/*-posix)
list(FILTER _orlumen_gcc_dirs INCLUDE REGEX "/[0-9]+(\\.[0-9]+)*-posix$")
if(NOT _orlumen_gcc_dirs)
  message(FATAL_ERROR "No posix-threads MinGW-w64 GCC in /usr/lib/gcc/${ORLUMEN_MINGW_TRIPLE} "
                      "(Debian's g++-mingw-w64-x86-64): Clang needs its libstdc++")
endif()
list(SORT _orlumen_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _orlumen_gcc_dirs 0 ORLUMEN_MINGW_GCC_DIR)
set(_orlumen_cxx_include ${ORLUMEN_MINGW_GCC_DIR}/include/c++)

set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${_orlumen_cxx_include} -isystem ${_orlumen_cxx_include}/${ORLUMEN_MINGW_TRIPLE}")

# A static runtime, as with GCC. Without the group, libstdc++ and libgcc_eh leave pthread symbols
# unresolved. LLVM's linker, because GNU ld warns of every type name that Clang and GCC lay out in
# sections of different sizes (the same text; the runtime compares type names by their text).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -fuse-ld=lld -L${ORLUMEN_MINGW_GCC_DIR}")
set(_orlumen_runtime
    "-Wl,--start-group -lstdc++ -lgcc -lgcc_eh -lpthread -lmingw32 -lmingwex -lmsvcrt -lkernel32 -Wl,--end-group")
set(CMAKE_C_STANDARD_LIBRARIES "${_orlumen_runtime}" CACHE STRING "Libraries linked into every C executable")
set(CMAKE_CXX_STANDARD_LIBRARIES "${_orlumen_runtime}" CACHE STRING "Libraries linked into every C++ executable")

set(CMAKE_FIND_ROOT_PATH /usr/${ORLUMEN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Wine runs what is built (tests, try_run) where it is installed; a program cross-compiled on a
# machine without it only cannot be run there.
find_program(WINE64 NAMES wine64 wine PATHS /usr/bin /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE64})
endif()
