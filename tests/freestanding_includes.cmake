# The portable part includes no standard header beyond <cstdint> and <cstddef>:
# every file of app/, ui/, platform/graphics/, platform/dos/ and platform/
# itself, whatever the spacing of its include lines.
# cmake -DSOURCE_DIR=... -P freestanding_includes.cmake
file(GLOB_RECURSE files
  ${SOURCE_DIR}/app/* ${SOURCE_DIR}/ui/* ${SOURCE_DIR}/platform/graphics/* ${SOURCE_DIR}/platform/dos/*)
file(GLOB top_files ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
list(APPEND files ${top_files})
set(checked 0)
set(offending "")
foreach(file ${files})
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include(_next)?[ \t]*<")
  foreach(line ${includes})
    if(NOT line MATCHES "<(cstdint|cstddef)>")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
      string(STRIP "${line}" line)
      list(APPEND offending "${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no portable files found under ${SOURCE_DIR}")
endif()
if(offending)
  list(JOIN offending "\n" offending)
  message(FATAL_ERROR "hosted headers in the portable part:\n${offending}")
endif()
message(STATUS "${checked} portable files include only <cstdint> and <cstddef>")
