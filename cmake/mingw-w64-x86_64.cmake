# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX thread model, whose
# libstdc++ has std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EC_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EC_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EC_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${EC_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${EC_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program of the build carries its C++ run-time (libstdc++, libgcc, winpthread), so it
# runs from any folder, under Wine too, with no DLLs of ours beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
