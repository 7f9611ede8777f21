# Fails when a source under src/ includes a header of a layer above its own, or a test under
# tests/<folder>/ includes one above the layer its folder tests.
# Run as: cmake -DSOURCE_DIR=<src> -DTESTS_DIR=<tests> -P CheckLayers.cmake

include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(breaches 0)
set(checked 0)

# Checks the quoted includes of `file` against `own`, the highest layer it may include.
macro(tavrin_check_includes file shown own)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    tavrin_layer_of("${header}" target)
    if(target GREATER ${own})
      message(SEND_ERROR "${shown} includes ${header}, which lies in a layer above it")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
  math(EXPR checked "${checked} + 1")
endmacro()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.cpp")
foreach(source IN LISTS sources)
  tavrin_layer_of("${source}" own)
  if(own LESS 0)
    message(SEND_ERROR "${source}: a folder that belongs to no layer")
    math(EXPR breaches "${breaches} + 1")
    continue()
  endif()
  tavrin_check_includes("${SOURCE_DIR}/${source}" "src/${source}" ${own})
endforeach()

if(TESTS_DIR)
  file(GLOB_RECURSE tests RELATIVE "${TESTS_DIR}" "${TESTS_DIR}/*.hpp" "${TESTS_DIR}/*.cpp")
  foreach(test IN LISTS tests)
    if(test MATCHES "^fixtures/" OR NOT test MATCHES "/")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" folder "${test}")
    tavrin_test_layer_of("${folder}" own)
    if(own LESS 0)
      message(SEND_ERROR "tests/${test}: a test folder that belongs to no layer")
      math(EXPR breaches "${breaches} + 1")
      continue()
    endif()
    tavrin_check_includes("${TESTS_DIR}/${test}" "tests/${test}" ${own})
  endforeach()
endif()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} include(s) point up a layer")
endif()
message(STATUS "Layers hold: ${checked} files checked")
