# SPDX-License-Identifier: MIT
# Read by CPack before it makes the packages: their times are SOURCE_DATE_EPOCH, the one the
# build took unless the caller names another.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_VANTOREL_SOURCE_DATE_EPOCH})
endif()
