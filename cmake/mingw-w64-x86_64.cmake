# Cross-compiling for 64-bit Windows with MinGW-w64 GCC, POSIX thread model (Debian's
# g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DKRANEOL_BUILD_GUI=OFF
# Programs are linked statically, so that they run without the compiler's DLLs beside them.
# When wine64 is installed it becomes the emulator that runs the tests (ctest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KRANEOL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KRANEOL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRANEOL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KRANEOL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KRANEOL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(KRANEOL_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KRANEOL_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KRANEOL_WINE64})
endif()
