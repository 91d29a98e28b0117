# Cross-building for 64-bit Arm Linux with Debian's aarch64 cross compiler, against Debian's
# arm64 packages installed beside the amd64 ones (dpkg --add-architecture arm64), whose
# libraries and CMake packages CMake finds in the multiarch folders (/usr/lib/aarch64-linux-gnu).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(EC_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${EC_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${EC_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${EC_CROSS_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${EC_CROSS_TRIPLET}-pkg-config)
# The Debian architecture built for: dpkg-buildflags' flags and the package are that one's.
set(EC_DEBIAN_ARCH arm64)

# Qt's code generators (moc, rcc, uic) run on the machine: those of its own Qt, of the same
# version as the arm64 one.
set(QT_HOST_PATH /usr CACHE PATH "The Qt whose tools the build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake
    CACHE PATH "That Qt's CMake packages")

# Every test, and the listing of a test program's tests, runs under user-mode QEMU, with no
# binfmt registration. "-L /" keeps QEMU from looking for another root: the arm64 loader and
# C library are those of the arm64 packages, as on an arm64 Debian.
find_program(EC_QEMU_AARCH64 qemu-aarch64-static)
if(NOT EC_QEMU_AARCH64)
  message(FATAL_ERROR "qemu-aarch64-static not found: install qemu-user-static (scripts/install-deps arm64)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${EC_QEMU_AARCH64} -L /)
