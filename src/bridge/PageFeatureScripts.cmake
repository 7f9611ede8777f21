# The page scripts of the page features (scripts/features/*.js), embedded like the others but
# into PageFeatureScripts and linked into the bridge. Included from src/CMakeLists.txt; also run as
# cmake -DOUTPUT=<file.cpp> -DSCRIPTS=<a.js;b.js> -P PageFeatureScripts.cmake to write the source.
if(CMAKE_SCRIPT_MODE_FILE)
  set(body "// Generated from src/bridge/scripts/features/*.js. Do not edit.\n#include \"bridge/PageFeatureScripts.hpp\"\n\nnamespace tavrin {\n\n")
  foreach(script IN LISTS SCRIPTS)
    get_filename_component(name ${script} NAME_WE)
    file(READ ${script} text)
    string(FIND "${text}" ")tavrinjs\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${script} contains the raw-string delimiter")
    endif()
    string(APPEND body "const std::string_view PageFeatureScripts::${name} = R\"tavrinjs(${text})tavrinjs\";\n\n")
  endforeach()
  string(APPEND body "}  // namespace tavrin\n")
  get_filename_component(dir ${OUTPUT} DIRECTORY)
  file(MAKE_DIRECTORY ${dir})
  set(temporary ${OUTPUT}.tmp)
  file(WRITE ${temporary} "${body}")
  file(COPY_FILE ${temporary} ${OUTPUT} ONLY_IF_DIFFERENT)
  file(REMOVE ${temporary})
  return()
endif()

file(GLOB page_feature_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/scripts/features/*.js)
set(page_feature_scripts_source ${TAVRIN_GENERATED_DIR}/bridge/PageFeatureScriptsData.cpp)
add_custom_command(
  OUTPUT ${page_feature_scripts_source}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${page_feature_scripts_source} "-DSCRIPTS=${page_feature_scripts}"
          -P ${CMAKE_CURRENT_LIST_DIR}/PageFeatureScripts.cmake
  DEPENDS ${page_feature_scripts} ${CMAKE_CURRENT_LIST_DIR}/PageFeatureScripts.cmake
  COMMENT "Embedding page feature scripts"
  VERBATIM)
add_library(tavrin_bridge_feature_scripts STATIC ${page_feature_scripts_source})
target_include_directories(tavrin_bridge_feature_scripts PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
tavrin_target_defaults(tavrin_bridge_feature_scripts)
target_link_libraries(tavrin_bridge PUBLIC tavrin_bridge_feature_scripts)
