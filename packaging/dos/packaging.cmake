# The DOS downloads (the target dos_release): VolGauge-VERSION-dos.zip and the diskette
# image volgauge-VERSION.img, both holding VOLGAUGE.COM, VOLGAUGE.DOC, LICENSE.TXT and
# README.TXT. Included by platform/pc/CMakeLists.txt, where VOLGAUGE.COM is made. Part of
# every build when zip and mtools are there, as the DOSBox checks start from the image.
set(VOLGAUGE_DOS_PACKAGING ${PROJECT_SOURCE_DIR}/packaging/dos)
set(VOLGAUGE_DOS_ZIP ${CMAKE_BINARY_DIR}/VolGauge-${PROJECT_VERSION}-dos.zip)
set(VOLGAUGE_DOS_IMAGE ${CMAKE_BINARY_DIR}/volgauge-${PROJECT_VERSION}.img)
add_custom_command(
  OUTPUT ${VOLGAUGE_DOS_ZIP} ${VOLGAUGE_DOS_IMAGE}
  COMMAND ${VOLGAUGE_DOS_PACKAGING}/make-dos-release.sh ${CMAKE_CURRENT_BINARY_DIR}/VOLGAUGE.COM
          ${PROJECT_SOURCE_DIR} ${VOLGAUGE_RELEASE_DATE} ${VOLGAUGE_DOS_ZIP} ${VOLGAUGE_DOS_IMAGE}
  DEPENDS VOLGAUGE_com ${CMAKE_CURRENT_BINARY_DIR}/VOLGAUGE.COM
          ${PROJECT_SOURCE_DIR}/packaging/dos/VOLGAUGE.DOC ${PROJECT_SOURCE_DIR}/LICENSE
          ${VOLGAUGE_DOS_PACKAGING}/README.TXT ${VOLGAUGE_DOS_PACKAGING}/make-dos-release.sh
          ${PROJECT_SOURCE_DIR}/packaging/make-zip.sh ${PROJECT_SOURCE_DIR}/packaging/crlf.sh
  VERBATIM)
find_program(VOLGAUGE_MFORMAT mformat)
find_program(VOLGAUGE_ZIP zip)
if(VOLGAUGE_MFORMAT AND VOLGAUGE_ZIP)
  add_custom_target(dos_release ALL DEPENDS ${VOLGAUGE_DOS_ZIP} ${VOLGAUGE_DOS_IMAGE})
else()
  add_custom_target(dos_release DEPENDS ${VOLGAUGE_DOS_ZIP} ${VOLGAUGE_DOS_IMAGE})
endif()
