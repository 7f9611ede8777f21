# The image download tests serve images from the loopback Gemini origin.
set(folder_test_properties RESOURCE_LOCK gemini_origin)
