# The end-to-end test serves the loopback Gemini origin, owns the tray watcher's name on the shared
# session bus and lets the program grab its hot key on the shared X display.
# Their key presses go to whichever window has the X focus, so they run alone (which also keeps
# the loopback origin, the tray watcher's name and the key grabs to themselves).
set(folder_test_properties RUN_SERIAL TRUE TIMEOUT 600)
target_compile_definitions(${target} PRIVATE TAVRIN_BINARY="$<TARGET_FILE:tavrin>"
                           TAVRIN_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(${target} tavrin)
