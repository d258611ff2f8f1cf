# volgauge installed as a desktop program (`cmake --install`), and as a Debian package
# (`cpack -G DEB`). Included by platform/linux/CMakeLists.txt, where the target is made.
include(GNUInstallDirs)

# The project's licence (LICENSE), as software centres read it from the metainfo file.
# VOLGAUGE_RELEASE_DATE comes from CHANGELOG.md (packaging/release.cmake).
set(VOLGAUGE_PROJECT_LICENSE MIT)

set(VOLGAUGE_PACKAGING_SOURCE ${PROJECT_SOURCE_DIR}/packaging/linux)
set(VOLGAUGE_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
set(VOLGAUGE_APPSTREAM_ID org.volgauge.volgauge)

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

# The program looks for VOLGAUGE.DOC in its start directory and then along PATH, and no
# directory for documents is on PATH. So the text lives with the program's data and bin/
# holds only a relative link to it, which works under any prefix and inside the package.
set(doc_directory ${CMAKE_INSTALL_DATADIR}/volgauge)
if(IS_ABSOLUTE ${CMAKE_INSTALL_BINDIR} OR IS_ABSOLUTE ${CMAKE_INSTALL_DATADIR})
  file(RELATIVE_PATH doc_link ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_DATADIR}/volgauge/VOLGAUGE.DOC)
else()
  file(RELATIVE_PATH doc_link /prefix/${CMAKE_INSTALL_BINDIR}
       /prefix/${doc_directory}/VOLGAUGE.DOC)
endif()
file(MAKE_DIRECTORY ${VOLGAUGE_PACKAGING_BINARY}/bin)
file(CREATE_LINK ${doc_link} ${VOLGAUGE_PACKAGING_BINARY}/bin/VOLGAUGE.DOC SYMBOLIC)

install(TARGETS volgauge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/VOLGAUGE.DOC DESTINATION ${doc_directory})
install(FILES ${VOLGAUGE_PACKAGING_BINARY}/bin/VOLGAUGE.DOC DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VOLGAUGE_PACKAGING_BINARY}/volgauge.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VOLGAUGE_PACKAGING_SOURCE}/volgauge.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VOLGAUGE_PACKAGING_BINARY}/${VOLGAUGE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The PNG is the SVG rendered at 256 px (rsvg-convert -w 256 -h 256 volgauge.svg -o
# volgauge.png), kept in the repository so that the build needs no renderer.
install(FILES ${VOLGAUGE_PACKAGING_SOURCE}/volgauge.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VOLGAUGE_PACKAGING_SOURCE}/volgauge.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

# The Debian package. Its Depends are what dpkg-shlibdeps finds the binary linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME volgauge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VolGauge developers")
set(CPACK_PACKAGE_CONTACT "VolGauge developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "disk-space meter in a window")
# Package tools show the lines as they stand, so they are wrapped here.
set(CPACK_PACKAGE_DESCRIPTION "VolGauge shows how full a drive is: its size, the bytes used and free, the
shares in per cent, and a meter that fills from the left with a click for each
step. A row of buttons shows every drive, C: being the root filesystem and D:
onwards the other storage filesystems. The picture is that of a display adapter
of the time, shown at 4:3.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
