# Cross-building volgauge for 64-bit ARM Linux on Debian (crossbuild-essential-arm64
# and the :arm64 development packages). The tests run under qemu-user: there is no
# binfmt registration to rely on, so ctest names the emulator itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VOLGAUGE_CROSS_TRIPLET aarch64-linux-gnu)
set(VOLGAUGE_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
