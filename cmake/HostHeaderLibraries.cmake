# SPDX-License-Identifier: MIT
# CLI11 and nlohmann-json are header-only, so a cross build uses the host's packages. Their
# own CMake files would put the whole of the host's include folder on the path, where glibc's
# headers would shadow mingw-w64's: the targets here see only the two libraries' folders,
# linked into the build tree, and link nothing.
function(vantorel_host_header_library name target header)
    find_path(VANTOREL_${name}_INCLUDE ${header} PATHS /usr/include /usr/local/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    cmake_path(GET header PARENT_PATH folder)
    set(include ${CMAKE_BINARY_DIR}/host-headers/${name})
    file(MAKE_DIRECTORY ${include})
    file(CREATE_LINK ${VANTOREL_${name}_INCLUDE}/${folder} ${include}/${folder} SYMBOLIC)
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${include})
endfunction()

vantorel_host_header_library(cli11 CLI11::CLI11 CLI/CLI.hpp)
vantorel_host_header_library(nlohmann_json nlohmann_json::nlohmann_json nlohmann/json.hpp)
