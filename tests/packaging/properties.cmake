# The Debian package is made once, by the PackageBuild test, from what this build folder has
# already built (cpack runs the install rules and dpkg-shlibdeps; it builds nothing). The tests
# of this folder unpack and examine it.
# The installed program's end-to-end test serves the loopback Gemini origin and owns the tray
# watcher's name on the shared session bus, so the folder runs alone.
set(tavrin_package_dir ${CMAKE_BINARY_DIR}/package)
add_test(NAME PackageBuild COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
                                   -B ${tavrin_package_dir})
# Packing a Debug build (stripping, dpkg-shlibdeps) takes minutes on a loaded machine.
set_tests_properties(PackageBuild PROPERTIES FIXTURES_SETUP tavrin_package TIMEOUT 1200)
set(folder_test_properties FIXTURES_REQUIRED tavrin_package RUN_SERIAL TRUE TIMEOUT 600)
target_compile_definitions(${target} PRIVATE TAVRIN_PACKAGE_DIR="${tavrin_package_dir}")
