# The end-to-end test serves the loopback Gemini origin, owns the tray watcher's name on the shared
# session bus and lets the program grab its hot key on the shared X display. It reuses the tray
# watcher double of the desktop tests.
set(folder_test_properties RESOURCE_LOCK "gemini_origin;tray_watcher;x_keyboard")
target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/desktop/BusHarness.cpp)
target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/desktop)
target_compile_definitions(${target} PRIVATE TAVRIN_BINARY="$<TARGET_FILE:tavrin>"
                           TAVRIN_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(${target} tavrin)
