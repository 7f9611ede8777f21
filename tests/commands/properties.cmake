# The end-to-end test serves the loopback Gemini origin; GTK is set up in main.cpp.
set(folder_test_properties RESOURCE_LOCK gemini_origin)
# Log assertions reuse the storage tests' log capture.
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/storage/LogCapture.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/storage)
