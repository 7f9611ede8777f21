# These tests grab keys on the shared X display and own the tray watcher's well-known name on the
# shared session bus; GTK is set up in main.cpp.
set(folder_test_properties RESOURCE_LOCK "x_keyboard;tray_watcher")
