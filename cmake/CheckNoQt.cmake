# SPDX-License-Identifier: MIT
# Fails when a file above the component interface includes a Qt header:
#   cmake -DROOT=<source dir> -P CheckNoQt.cmake
# app/ and controls/ are written against platform/ui alone, so that a second backend can
# carry them; their targets do not see Qt's include paths either.
file(GLOB_RECURSE sources "${ROOT}/app/*.h" "${ROOT}/app/*.cpp" "${ROOT}/controls/*.h"
     "${ROOT}/controls/*.cpp")
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
    foreach(line IN LISTS lines)
        string(APPEND found "\n  ${source}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Qt headers above the component interface (use platform/ui):${found}")
endif()
