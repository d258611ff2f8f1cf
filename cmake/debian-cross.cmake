# What the Debian cross toolchain files share (included with VOLGAUGE_CROSS_TRIPLET
# and VOLGAUGE_QEMU set): the cross compilers, the multiarch libraries under
# /usr/lib/TRIPLET and pkg-config's own view of them, and qemu-user for the tests.
set(CMAKE_C_COMPILER ${VOLGAUGE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${VOLGAUGE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${VOLGAUGE_CROSS_TRIPLET})
# Multiarch libraries live in the host's own /usr; the target's C library in
# /usr/TRIPLET. Programs are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${VOLGAUGE_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# Debian's cross pkg-config wrapper reads the target's .pc files only.
find_program(PKG_CONFIG_EXECUTABLE NAMES ${VOLGAUGE_CROSS_TRIPLET}-pkg-config pkg-config)
if(NOT PKG_CONFIG_EXECUTABLE MATCHES "${VOLGAUGE_CROSS_TRIPLET}-pkg-config$")
  set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${VOLGAUGE_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
endif()
# The target's loader and libraries are the multiarch packages' (libc6:ARCH and
# the rest under /lib/TRIPLET), so qemu-user looks for them under / (-L /). The
# cross toolchain's own copy under /usr/TRIPLET is for linking only: a program
# run with its C library beside the multiarch one can hang in its first
# thread's wait.
find_program(VOLGAUGE_QEMU_PROGRAM ${VOLGAUGE_QEMU})
if(VOLGAUGE_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VOLGAUGE_QEMU_PROGRAM} -L /)
endif()
