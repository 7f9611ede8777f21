# The end-to-end test serves the loopback Gemini origin; GTK is set up in main.cpp.
set(folder_test_properties RESOURCE_LOCK gemini_origin)
