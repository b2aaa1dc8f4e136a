# The Debian package, made by CPack from the install rules (`cpack -G DEB` in the build
# folder), and the tests that check the installed tree and the package.
include(GNUInstallDirs)

set(VANTOREL_MAINTAINER "Rook <rook@quorrin.example>"
    CACHE STRING "Maintainer named in the Debian package")

# Debian keeps a package's copyright and changelog in its documentation folder, the changelog
# compressed without a timestamp so that the package builds the same every time. The package
# is its own upstream (no Debian revision), so the changelog is changelog.gz.
set(vantorel_docdir ${CMAKE_INSTALL_DATADIR}/doc/vantorel)
set(vantorel_changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${vantorel_changelog}
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${vantorel_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the Debian changelog")
add_custom_target(vantorel_changelog ALL DEPENDS ${vantorel_changelog})
install(FILES packaging/copyright ${vantorel_changelog} DESTINATION ${vantorel_docdir})

set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VANTOREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chooser of the server Starcraft connects to, under Wine")
set(CPACK_PACKAGE_DESCRIPTION "\
Vantorel keeps a catalogue of up to ten game servers for Starcraft running
under Wine, each a name and a list of addresses. Ticking one in its window
writes the addresses into the game's server list setting in the Wine
prefix, so that the game connects there; the launch button starts the game,
looking for it on the prefix's drives when it has moved.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game is a 32-bit Windows program: like Debian's own 64-bit Wine, recommend the 32-bit
# one beside it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS wine)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wine32)
# Strips the program and keeps its debug symbols in a package of their own.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/RepairDebugPackage.cmake)
include(CPack)

add_test(NAME installed_tree_validates
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/check-installed-tree.sh
            ${CMAKE_BINARY_DIR} ${VANTOREL_APP_ID} ${VANTOREL_INSTALL_PROGRAMDIR})
set_tests_properties(installed_tree_validates PROPERTIES LABELS packaging)

# A package of the sanitizer build is no package anyone installs.
if(NOT VANTOREL_SANITIZE)
    add_test(NAME debian_package_passes_lintian
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/check-debian-package.sh
                ${CMAKE_BINARY_DIR} ${VANTOREL_INSTALL_PROGRAMDIR})
    set_tests_properties(debian_package_passes_lintian PROPERTIES LABELS packaging)
endif()
