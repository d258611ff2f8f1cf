# Builds each probe target and checks that the ones reaching across a layer
# boundary fail for the header they reach for, and the control ones build.
# cmake -DBUILD_DIR=... -DREACHING="target=header;..." -DPUBLIC="target;..." -P check_boundaries.cmake
set(failures "")
foreach(probe ${PUBLIC})
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(APPEND failures "${probe} should build:\n${output}")
  endif()
endforeach()
foreach(entry ${REACHING})
  string(REPLACE "=" ";" parts ${entry})
  list(GET parts 0 probe)
  list(GET parts 1 header)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${probe}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    list(APPEND failures "${probe} built, but it includes ${header} across a boundary")
  elseif(NOT output MATCHES "${header}: No such file or directory")
    list(APPEND failures "${probe} failed for another reason than ${header}:\n${output}")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" failures)
  message(FATAL_ERROR "${failures}")
endif()
