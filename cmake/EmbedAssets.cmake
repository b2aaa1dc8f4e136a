# SPDX-License-Identifier: MIT
# Writes a C++ file that defines one function per asset returning its bytes:
#   cmake -DOUTPUT=file.cpp -DASSETS="Name=path;Name=path" -P EmbedAssets.cmake
set(text "// Made by cmake/EmbedAssets.cmake from app/assets; do not edit.\n")
string(APPEND text "#include \"app/Assets.h\"\n\n#include <iterator>\n\nnamespace assets {\nnamespace {\n\n")
set(functions "")
foreach(entry IN LISTS ASSETS)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 path)
    file(READ "${path}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND text "const std::uint8_t k${name}[] = {${bytes}};\n\n")
    string(APPEND functions "std::vector<std::uint8_t> ${name}() {\n"
                            "    return {std::begin(k${name}), std::end(k${name})};\n}\n\n")
endforeach()
string(APPEND text "} // namespace\n\n${functions}} // namespace assets\n")
file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
