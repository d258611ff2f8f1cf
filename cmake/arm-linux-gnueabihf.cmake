# Cross-building volgauge for 32-bit ARM Linux with hardware floating point on
# Debian (crossbuild-essential-armhf and the :armhf development packages), the
# Raspberry Pi's 32-bit systems. The tests run under qemu-user, named by ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(VOLGAUGE_CROSS_TRIPLET arm-linux-gnueabihf)
set(VOLGAUGE_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
