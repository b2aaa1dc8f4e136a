# SPDX-License-Identifier: MIT
# Two builds of one commit give the same files, wherever and whenever they are made: every
# time recorded in them is SOURCE_DATE_EPOCH (as given, else the last commit's time, else
# the changelog's), and Qt's resources carry no file times at all (the oldest resource
# format has none; a checkout gives its files the time it was made).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE git_status ERROR_QUIET)
        if(NOT git_status EQUAL 0)
            set(epoch "")
        endif()
    endif()
    if(NOT epoch)
        execute_process(COMMAND dpkg-parsechangelog -l ${PROJECT_SOURCE_DIR}/packaging/changelog
                                -STimestamp
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '${epoch}'")
endif()
set(VANTOREL_SOURCE_DATE_EPOCH ${epoch} CACHE INTERNAL "Time of every date in the build's output")
unset(epoch)

set(CMAKE_AUTORCC_OPTIONS --format-version 1)
