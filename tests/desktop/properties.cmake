# These tests grab keys on the shared X display and own the tray watcher's well-known name on the
# shared session bus; GTK is set up in main.cpp.
# Their key presses go to whichever window has the X focus, so they run alone (which also keeps
# the loopback origin, the tray watcher's name and the key grabs to themselves).
set(folder_test_properties RUN_SERIAL TRUE)
