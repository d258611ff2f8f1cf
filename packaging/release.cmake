# The release that this tree is: the version comes from project(VERSION), its date from the
# top entry of CHANGELOG.md, whose version must be the same. Included right after project().
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md volgauge_release_heading
     REGEX "^## [0-9]" LIMIT_COUNT 1)
if(NOT volgauge_release_heading MATCHES "^## ([0-9.]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the top entry's heading is not '## VERSION - YYYY-MM-DD'"
                      " (it is '${volgauge_release_heading}')")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's top entry is version ${CMAKE_MATCH_1}, project(VERSION) is"
                      " ${PROJECT_VERSION}: change the two together")
endif()
# The day the release came out, as YYYY-MM-DD: the man page's date, the AppStream release's.
set(VOLGAUGE_RELEASE_DATE ${CMAKE_MATCH_2})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
# The name every copyright line uses.
set(VOLGAUGE_COPYRIGHT "Copyright (c) 2026 the VolGauge developers")
