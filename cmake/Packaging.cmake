# SPDX-License-Identifier: MIT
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

# The manual page, made from the program's own --help and --version with the sections that
# --help has no room for; dated SOURCE_DATE_EPOCH, compressed without a timestamp.
find_program(VANTOREL_HELP2MAN help2man REQUIRED)
set(vantorel_man ${CMAKE_CURRENT_BINARY_DIR}/packaging/vantorel.6)
add_custom_command(OUTPUT ${vantorel_man}.gz
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VANTOREL_SOURCE_DATE_EPOCH} LC_ALL=C.UTF-8
            ${VANTOREL_HELP2MAN} --no-info --section=6 --source=Vantorel
            --include=${PROJECT_SOURCE_DIR}/packaging/vantorel.h2m --output=${vantorel_man}
            $<TARGET_FILE:vantorel>
    COMMAND gzip -9 -n -f ${vantorel_man}
    DEPENDS vantorel ${PROJECT_SOURCE_DIR}/packaging/vantorel.h2m
    COMMENT "Making the manual page")
add_custom_target(vantorel_manual ALL DEPENDS ${vantorel_man}.gz)
install(FILES ${vantorel_man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/vantorel.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vantorel)

# The AppStream screenshot: the real window, drawn offscreen when the package is built.
add_executable(vantorel_window_picture packaging/WindowPicture.cpp)
target_link_libraries(vantorel_window_picture PRIVATE vantorel_app vantorel_ui_qt Qt6::Widgets)
set(vantorel_picture ${CMAKE_CURRENT_BINARY_DIR}/packaging/main-window.png)
set(vantorel_runtime ${CMAKE_CURRENT_BINARY_DIR}/packaging/runtime)
file(MAKE_DIRECTORY ${vantorel_runtime})
file(CHMOD ${vantorel_runtime} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
add_custom_command(OUTPUT ${vantorel_picture}
    COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${vantorel_runtime}
            $<TARGET_FILE:vantorel_window_picture> ${vantorel_picture}
    DEPENDS vantorel_window_picture
    COMMENT "Drawing the window for the screenshot")
add_custom_target(vantorel_screenshot ALL DEPENDS ${vantorel_picture})
install(FILES ${vantorel_picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/vantorel/screenshots)

set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VANTOREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "server chooser for StarCraft played under Wine")
# No double quotes in it: CPack would turn them into list separators.
set(CPACK_PACKAGE_DESCRIPTION "\
Vantorel picks the online game server that StarCraft, the real-time strategy
game of 1998, connects to when it runs on Linux under Wine. It keeps a
catalogue of up to ten servers, each a name and a list of addresses; ticking
one in its small window writes the addresses into the game's Server List
setting in the Wine prefix, and its launch button starts the game, looking
for it on the prefix's drives when it has moved.
.
Every action also works from the command line, without a display:
vantorel --list prints the catalogue, --choose NAME picks a server (for
instance from a launcher's pre-launch script), --launch starts the game and
--prefixes lists the Wine prefixes of Lutris, Bottles, Steam and winetricks.
.
The game itself is not included. It is a 32-bit Windows program and needs
the 32-bit Wine (wine32), which comes from the i386 architecture: enable it
with dpkg --add-architecture i386, then install wine32:i386.")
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
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/RepairPackages.cmake)
# Every file and folder time in the packages is SOURCE_DATE_EPOCH, which CPack and dpkg-deb
# read from the environment; the project's own settings reach it through this file.
set(CPACK_VANTOREL_SOURCE_DATE_EPOCH ${VANTOREL_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageTime.cmake)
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
    # Two whole builds of the package: the longest test by far.
    add_test(NAME debian_package_builds_reproducibly
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/check-reproducible.sh
                ${PROJECT_SOURCE_DIR} ${VANTOREL_SOURCE_DATE_EPOCH} ${CMAKE_BUILD_TYPE})
    set_tests_properties(debian_package_builds_reproducibly PROPERTIES
        LABELS packaging TIMEOUT 3000 RUN_SERIAL TRUE)
endif()
