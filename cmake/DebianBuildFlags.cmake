# SPDX-License-Identifier: MIT
# Debian's compiler and linker flags, as dpkg-buildflags gives them to every package: the
# hardening (stack protector, fortified functions, relocations read-only and bound at start)
# and the source folder mapped out of the file names the binaries record, so that where the
# tree was built leaves no trace. On by default for optimised builds for Linux where dpkg is
# there.
find_program(VANTOREL_DPKG_BUILDFLAGS dpkg-buildflags)
set(debian_default OFF)
if(VANTOREL_DPKG_BUILDFLAGS AND NOT WIN32 AND NOT VANTOREL_SANITIZE AND NOT VANTOREL_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo)$")
    set(debian_default ON)
endif()
option(VANTOREL_DEBIAN_BUILDFLAGS "Build with the flags dpkg-buildflags gives" ${debian_default})
unset(debian_default)

if(VANTOREL_DEBIAN_BUILDFLAGS)
    if(NOT VANTOREL_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "VANTOREL_DEBIAN_BUILDFLAGS needs dpkg-buildflags (package dpkg-dev)")
    endif()
    # Every hardening feature, -z now among them, unless the packager chose otherwise.
    set(options $ENV{DEB_BUILD_MAINT_OPTIONS})
    if(NOT options)
        set(options hardening=+all)
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # The folder it runs in is the one its -ffile-prefix-map takes out.
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=${options}
                                ${VANTOREL_DPKG_BUILDFLAGS} --get ${kind}
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE ${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    string(APPEND CMAKE_CXX_FLAGS " ${CPPFLAGS} ${CXXFLAGS}")
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE binary_inside)
    if(NOT binary_inside)
        # The generated sources (moc, rcc) live in the build folder.
        string(APPEND CMAKE_CXX_FLAGS " -ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
    endif()
    foreach(kind EXE SHARED MODULE)
        string(APPEND CMAKE_${kind}_LINKER_FLAGS " ${LDFLAGS}")
    endforeach()
    unset(options)
    unset(binary_inside)
endif()
