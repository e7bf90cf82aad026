# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# (`make windows` does this). The posix-thread variant of the compiler, whose
# C++ runtime has std::thread and std::mutex; everything linked statically,
# so no DLL but the system's goes beside the executables.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GN_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${GN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GN_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Wide-character calls throughout; the headers of Windows 10, whose calls the
# layer tries first, falling back where an older Windows has none.
# MinGW's own printf, which knows C99's formats (%zu, %lld) as glibc's does.
add_compile_definitions(UNICODE _UNICODE _WIN32_WINNT=0x0A00 __USE_MINGW_ANSI_STDIO=1)
