# SPDX-License-Identifier: MIT
# Run by CPack once the packages are made, to make them again with dpkg-deb from what CPack
# put in them: CPack gives the archive members of a package the modes of its own temporary
# files, which follow the umask, where dpkg-deb's are always the same. The debug-symbol
# package CPack writes also lists its file in md5sums under the absolute staging path, which
# no installed file ever has, keeps the symbol file executable, and lacks the documentation
# folder every package needs: it gets md5sums made afresh, the symbol files plain data, its
# documentation folder a link to the main package's, as Debian's own debug packages have
# it, and its folders as the main package's are, whatever the umask.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(work "${package}.contents")
    file(REMOVE_RECURSE "${work}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${work}"
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
        execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${work}" "${package}"
                        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
        file(REMOVE_RECURSE "${work}")
        continue()
    endif()

    file(MAKE_DIRECTORY "${work}/usr/share/doc")
    file(CREATE_LINK ${CPACK_PACKAGE_NAME} "${work}/usr/share/doc/${CPACK_PACKAGE_NAME}-dbgsym"
         SYMBOLIC)

    # Folders as the main package has them, whatever the umask of the build.
    file(GLOB_RECURSE folders LIST_DIRECTORIES true "${work}/usr/*")
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
            file(CHMOD "${folder}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
    file(CHMOD "${work}/usr" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${work}" "${work}/usr/*")
    list(SORT files)
    set(sums "")
    foreach(path IN LISTS files)
        if(NOT IS_SYMLINK "${work}/${path}")
            file(CHMOD "${work}/${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
            file(MD5 "${work}/${path}" sum)
            string(APPEND sums "${sum}  ${path}\n")
        endif()
    endforeach()
    file(WRITE "${work}/DEBIAN/md5sums" "${sums}")

    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${work}" "${package}"
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${work}")
endforeach()
