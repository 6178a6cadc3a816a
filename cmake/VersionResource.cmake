# Version resources of the programs that ship: product name, description and
# version, all from the project's version and the licence's copyright line.

# "2.05" becomes "2,5,0,0": the numeric version holds numbers, not digit texts.
function(morvasket_version_numbers result)
  set(numbers "")
  foreach(part IN ITEMS ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR} ${PROJECT_VERSION_PATCH} ${PROJECT_VERSION_TWEAK})
    math(EXPR part "${part} + 0")
    list(APPEND numbers ${part})
  endforeach()
  list(LENGTH numbers count)
  while(count LESS 4)
    list(APPEND numbers 0)
    math(EXPR count "${count} + 1")
  endwhile()
  list(JOIN numbers "," numbers)
  set(${result} ${numbers} PARENT_SCOPE)
endfunction()
morvasket_version_numbers(MORVASKET_VERSION_NUMBERS)

set(MORVASKET_PRODUCT_NAME Morvasket)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE MORVASKET_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

# Gives an executable target its version resource, with `description` as what
# the file is; the file names come from the target's own output name.
function(morvasket_version_resource target description)
  get_target_property(stem ${target} OUTPUT_NAME)
  if(NOT stem)
    set(stem ${target})
  endif()
  get_target_property(suffix ${target} SUFFIX)
  if(NOT suffix)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(MORVASKET_FILE_DESCRIPTION "${description}")
  set(MORVASKET_FILE_STEM "${stem}")
  set(MORVASKET_FILE_NAME "${stem}${suffix}")
  set(resource ${CMAKE_BINARY_DIR}/version/${target}-version.rc)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfo.rc.in ${resource} @ONLY)
  target_sources(${target} PRIVATE ${resource})
endfunction()
