# volgauge installed as a desktop program (`cmake --install`), and as a Debian package
# (the target `deb`, packaging/linux/make-deb.sh). Included by platform/linux/CMakeLists.txt,
# where the target is made.
include(GNUInstallDirs)

# The project's licence (LICENSE), as software centres read it from the metainfo file.
# VOLGAUGE_RELEASE_DATE comes from CHANGELOG.md (packaging/release.cmake).
set(VOLGAUGE_PROJECT_LICENSE MIT)
# Whoever builds the package names themselves here; the default names no real person.
set(VOLGAUGE_MAINTAINER "VolGauge developers <volgauge@example.org>" CACHE STRING
    "The Debian package's Maintainer field: a name and an address in angle brackets")
if(NOT VOLGAUGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "VOLGAUGE_MAINTAINER must be 'Name <address>', not '${VOLGAUGE_MAINTAINER}'")
endif()

set(VOLGAUGE_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging/linux)
set(VOLGAUGE_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
# One name for the desktop entry, the metainfo, the icon, the X11 window class and the
# Wayland app id.
set(VOLGAUGE_APPSTREAM_ID org.volgauge.volgauge)

# The window's icon (platform/linux/window_icon.cpp): the bytes of the committed BMP
# (packaging/linux/make-window-icon.sh makes it from the SVG), built into the program.
set(window_icon ${VOLGAUGE_PACKAGING_SOURCE}/volgauge-64.bmp)
file(READ ${window_icon} window_icon_hex HEX)
file(SIZE ${window_icon} window_icon_size)
# 16 bytes a line.
string(REPEAT "[0-9a-f]" 32 line_of_hex)
string(REGEX REPLACE "(${line_of_hex})" "\\1\n" window_icon_hex "${window_icon_hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," window_icon_bytes "${window_icon_hex}")
file(CONFIGURE OUTPUT ${VOLGAUGE_PACKAGING_BINARY}/window_icon_bmp.cpp CONTENT
"#include <cstddef>
// packaging/linux/volgauge-64.bmp, written by packaging/linux/packaging.cmake.
extern const unsigned char volgauge_window_icon_bmp[] = {
@window_icon_bytes@};
extern const std::size_t volgauge_window_icon_bmp_size = @window_icon_size@;
" @ONLY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${window_icon})
target_sources(volgauge_linux_parts PRIVATE ${PROJECT_SOURCE_DIR}/platform/linux/window_icon.cpp
               ${VOLGAUGE_PACKAGING_BINARY}/window_icon_bmp.cpp)

configure_file(${VOLGAUGE_PACKAGING_SOURCE}/volgauge.1.in ${VOLGAUGE_PACKAGING_BINARY}/volgauge.1
               @ONLY)
configure_file(${VOLGAUGE_PACKAGING_SOURCE}/${VOLGAUGE_APPSTREAM_ID}.metainfo.xml.in
               ${VOLGAUGE_PACKAGING_BINARY}/${VOLGAUGE_APPSTREAM_ID}.metainfo.xml @ONLY)

# Manual pages are installed compressed; -n leaves out the name and time, so that two builds
# give the same bytes.
add_custom_command(
  OUTPUT ${VOLGAUGE_PACKAGING_BINARY}/volgauge.1.gz
  COMMAND gzip -9 -n -k -f volgauge.1
  DEPENDS ${VOLGAUGE_PACKAGING_BINARY}/volgauge.1
  WORKING_DIRECTORY ${VOLGAUGE_PACKAGING_BINARY}
  VERBATIM)
add_custom_target(volgauge_manual ALL DEPENDS ${VOLGAUGE_PACKAGING_BINARY}/volgauge.1.gz)

# The program looks for VOLGAUGE.DOC in its start directory, along PATH, and last in the
# data directory of its installation, named relative to its own bin/ so that any prefix
# and an unpacked package work alike (platform/linux/installed_data.h).
set(doc_directory ${CMAKE_INSTALL_DATADIR}/volgauge)
if(IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_DATADIR})
  file(RELATIVE_PATH data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/volgauge)
else()
  file(RELATIVE_PATH data_from_bin /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${doc_directory})
endif()
target_compile_definitions(volgauge PRIVATE VOLGAUGE_DATA_FROM_BIN="${data_from_bin}")

install(TARGETS volgauge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/VOLGAUGE.DOC DESTINATION ${doc_directory})
install(FILES ${VOLGAUGE_PACKAGING_BINARY}/volgauge.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VOLGAUGE_PACKAGING_SOURCE}/${VOLGAUGE_APPSTREAM_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VOLGAUGE_PACKAGING_BINARY}/${VOLGAUGE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VOLGAUGE_PACKAGING_SOURCE}/volgauge.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VOLGAUGE_APPSTREAM_ID}.svg)
# The hicolor theme's fixed sizes (48 its least, the smaller ones for menus and title bars),
# each the SVG rendered at that size when the program is built, so that the SVG is their one
# source; rsvg-convert writes no time into a PNG, so two builds give the same bytes.
set(VOLGAUGE_ICON_SIZES 16 24 32 48 64 128 256)
find_program(VOLGAUGE_RSVG_CONVERT rsvg-convert)
if(VOLGAUGE_RSVG_CONVERT)
  set(icon_pngs)
  foreach(size ${VOLGAUGE_ICON_SIZES})
    set(icon_dir ${VOLGAUGE_PACKAGING_BINARY}/icons/${size}x${size}/apps)
    add_custom_command(OUTPUT ${icon_dir}/${VOLGAUGE_APPSTREAM_ID}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
      COMMAND ${VOLGAUGE_RSVG_CONVERT} -w ${size} -h ${size} ${VOLGAUGE_PACKAGING_SOURCE}/volgauge.svg
              -o ${icon_dir}/${VOLGAUGE_APPSTREAM_ID}.png
      DEPENDS ${VOLGAUGE_PACKAGING_SOURCE}/volgauge.svg
      VERBATIM)
    list(APPEND icon_pngs ${icon_dir}/${VOLGAUGE_APPSTREAM_ID}.png)
    install(FILES ${icon_dir}/${VOLGAUGE_APPSTREAM_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(volgauge_icons ALL DEPENDS ${icon_pngs})
else()
  # A plain build still builds and installs the SVG; the package refuses without its PNGs.
  message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): no PNG icons, and no target deb")
  add_custom_target(volgauge_icons
    COMMAND ${CMAKE_COMMAND} -E echo "the PNG icons need rsvg-convert (Debian: librsvg2-bin)"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()

# The Debian package: `cmake --build BUILD --target deb` writes BUILD/volgauge_VERSION_ARCH.deb.
# dpkg-deb rather than CPack: it sorts the entries, owns them by root and takes its
# timestamps from SOURCE_DATE_EPOCH, so that two builds give the same bytes, and the
# copyright, changelog and md5sums are ours to write as Debian wants them.
# A cross build's package is of its own architecture, stripped by its own strip.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(VOLGAUGE_DEB_ARCH arm64)
elseif(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "arm")
  set(VOLGAUGE_DEB_ARCH armhf)
else()
  set(VOLGAUGE_DEB_ARCH "")  # the build machine's (dpkg --print-architecture)
endif()
configure_file(${VOLGAUGE_PACKAGING_SOURCE}/deb-settings.in
               ${VOLGAUGE_PACKAGING_BINARY}/deb-settings @ONLY)
add_custom_target(deb
  COMMAND ${VOLGAUGE_PACKAGING_SOURCE}/make-deb.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}
  DEPENDS volgauge volgauge_manual volgauge_icons
  USES_TERMINAL VERBATIM)
