# The window tests load pages from the loopback Gemini origin; log assertions reuse the storage
# tests' log capture; GTK is set up in main.cpp.
set(folder_test_properties RESOURCE_LOCK gemini_origin)
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/storage/LogCapture.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/storage)
