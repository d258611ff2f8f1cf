# VOLGAUGE.EXE as it is handed out: its resources (the icon, the version Explorer shows),
# its hardening, and the download VolGauge-VERSION-windows-x64.zip (the target
# windows_zip). Included by platform/windows/CMakeLists.txt, where the target is made.
set(VOLGAUGE_WINDOWS_PACKAGING ${PROJECT_SOURCE_DIR}/packaging/windows)

# The version resource takes four numbers: 1.1 is 1,1,0,0.
set(version_numbers)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND version_numbers 0)
  else()
    list(APPEND version_numbers ${PROJECT_VERSION_${part}})
  endif()
endforeach()
string(JOIN "," VOLGAUGE_VERSION_COMMAS ${version_numbers})
# The manifest's assembly version, four numbers too: 1.1 is 1.1.0.0.
string(JOIN "." VOLGAUGE_VERSION_DOTS ${version_numbers})
set(VOLGAUGE_ICON ${VOLGAUGE_WINDOWS_PACKAGING}/volgauge.ico)
set(VOLGAUGE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/VOLGAUGE.EXE.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/VOLGAUGE.EXE.manifest.in ${VOLGAUGE_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/volgauge.rc.in ${CMAKE_CURRENT_BINARY_DIR}/volgauge.rc @ONLY)
target_sources(VOLGAUGE PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/volgauge.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/volgauge.rc APPEND PROPERTY OBJECT_DEPENDS
             ${VOLGAUGE_ICON} ${VOLGAUGE_MANIFEST})

# Address space layout randomisation with 64-bit addresses and no execution of data, which
# recent binutils give by default and older ones only when asked; and no link time in the
# header, so that two builds give the same bytes.
target_link_options(VOLGAUGE PRIVATE -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va
                    -Wl,--no-insert-timestamp)
# The header names the oldest Windows it is for, Windows 10 (the default, 5.2, is XP's).
target_link_options(VOLGAUGE PRIVATE -Wl,--major-subsystem-version,10 -Wl,--minor-subsystem-version,0
                    -Wl,--major-os-version,10 -Wl,--minor-os-version,0)

configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/VOLGAUGE.DOC ${CMAKE_CURRENT_BINARY_DIR}/VOLGAUGE.DOC COPYONLY)

# The download: the stripped VOLGAUGE.EXE (its debug information in VOLGAUGE.EXE.debug
# beside the zip), VOLGAUGE.DOC, LICENSE.TXT and README.TXT with Windows' line ends.
set(zip_name VolGauge-${PROJECT_VERSION}-windows-x64.zip)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${zip_name} ${CMAKE_BINARY_DIR}/VOLGAUGE.EXE.debug
  COMMAND ${VOLGAUGE_WINDOWS_PACKAGING}/make-windows-zip.sh ${CMAKE_OBJCOPY} ${CMAKE_STRIP}
          $<TARGET_FILE:VOLGAUGE> ${PROJECT_SOURCE_DIR} ${VOLGAUGE_RELEASE_DATE}
          ${CMAKE_BINARY_DIR}/${zip_name}
  DEPENDS VOLGAUGE ${PROJECT_SOURCE_DIR}/packaging/windows/VOLGAUGE.DOC ${PROJECT_SOURCE_DIR}/LICENSE
          ${VOLGAUGE_WINDOWS_PACKAGING}/README.TXT ${VOLGAUGE_WINDOWS_PACKAGING}/make-windows-zip.sh
          ${PROJECT_SOURCE_DIR}/packaging/make-zip.sh ${PROJECT_SOURCE_DIR}/packaging/crlf.sh
  VERBATIM)
add_custom_target(windows_zip DEPENDS ${CMAKE_BINARY_DIR}/${zip_name})
