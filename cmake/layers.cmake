# The portable layers as build targets. A layer's sources see only the layer's
# own headers and the public headers of the layers it links, so that an include
# across a boundary fails to compile. The headers stay where they are in the
# tree; each layer's build folder holds links to the ones it shows:
#   layers/NAME/public/...   the headers it gives to the layers above it
#   layers/NAME/private/...  its own folders and files, for its own sources only
# The source tree itself is never an include directory of a layer.

# Links one file or folder of the source tree into a staging folder.
function(volgauge_stage_path stage_dir path)
  set(link ${stage_dir}/${path})
  get_filename_component(parent ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${link} AND NOT IS_SYMLINK ${link})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${link} SYMBOLIC COPY_ON_ERROR)
  endif()
endfunction()

# volgauge_layer(NAME
#   SOURCES file...            its sources (none: a layer of headers only)
#   PUBLIC_HEADERS file...     what the layers above may include
#   PRIVATE_PATHS path...    its own folders and files, its internals
#   USES target...             layers its public headers include
#   LINKS target...)           layers only its sources use
# Paths are relative to the source tree.
function(volgauge_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" ""
                        "SOURCES;PUBLIC_HEADERS;PRIVATE_PATHS;USES;LINKS")
  set(stage ${CMAKE_BINARY_DIR}/layers/${name})
  # Laid out afresh at every configure, so that a header taken out of a list is gone.
  file(REMOVE_RECURSE ${stage})
  foreach(header ${layer_PUBLIC_HEADERS})
    volgauge_stage_path(${stage}/public ${header})
  endforeach()
  if(NOT layer_SOURCES)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${stage}/public)
    target_link_libraries(${name} INTERFACE ${layer_USES})
    return()
  endif()
  foreach(folder ${layer_PRIVATE_PATHS})
    volgauge_stage_path(${stage}/private ${folder})
  endforeach()
  list(TRANSFORM layer_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)
  add_library(${name} STATIC ${layer_SOURCES})
  volgauge_target_options(${name})
  target_include_directories(${name} PUBLIC ${stage}/public)
  if(layer_PRIVATE_PATHS)
    target_include_directories(${name} PRIVATE ${stage}/private)
  endif()
  target_link_libraries(${name} PUBLIC ${layer_USES} PRIVATE ${layer_LINKS})
endfunction()

# A file compiled as if it were one of LAYER's sources, built only on request:
# the boundary checks compile such files and expect the build to fail.
function(volgauge_layer_probe name layer source)
  add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
  volgauge_target_options(${name})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>)
endfunction()
