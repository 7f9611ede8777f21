# What `cmake --install` puts under the prefix (the program's desktop files next to the binary
# that src/ installs), and the Debian package that `cpack -G DEB` makes of it. The package is
# made from what is already built: cpack only runs these install rules.
include(GNUInstallDirs)

set(TAVRIN_RELEASE_DATE "2026-12-13" CACHE STRING "Date of the release named by the project version")
set(TAVRIN_HOMEPAGE "https://tavrin.org" CACHE STRING "The project's home page")
set(TAVRIN_SCREENSHOTS_URL "${TAVRIN_HOMEPAGE}/screenshots" CACHE STRING
    "Where the published screenshots live (the end-to-end tests save them in the build folder)")
set(TAVRIN_MAINTAINER "Tavrin developers <support@tavrin.org>" CACHE STRING "Maintainer of the Debian package")

set(tavrin_resources ${PROJECT_SOURCE_DIR}/resources)
set(tavrin_icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
configure_file(${tavrin_resources}/org.tavrin.Tavrin.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/org.tavrin.Tavrin.metainfo.xml @ONLY)

install(FILES ${tavrin_resources}/org.tavrin.Tavrin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${tavrin_resources}/org.tavrin.Tavrin.svg DESTINATION ${tavrin_icons}/scalable/apps)
install(FILES ${tavrin_resources}/org.tavrin.Tavrin-symbolic.svg DESTINATION ${tavrin_icons}/symbolic/apps)
install(FILES ${PROJECT_BINARY_DIR}/org.tavrin.Tavrin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# An empty feed address: installed copies are updated by the package manager.
install(FILES ${tavrin_resources}/update.conf DESTINATION ${CMAKE_INSTALL_DATADIR}/org.tavrin.Tavrin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin)
set(CPACK_PACKAGE_VENDOR "Tavrin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Gemini in the tray, on a global hot key")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tavrin hosts the Gemini web application in the tray and on a global hot key, with bookmarks, "
       "gems, slash commands, workspaces, a command palette and conversation export around the page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TAVRIN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps computes the libraries' packages from the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The screenshot button needs the desktop's portal or one of these tools.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-desktop-portal")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-screenshot | spectacle | xfce4-screenshooter")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
