# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Each program's manual page and --help text are made at build time from its
# one page file, packaging/man/NAME.page (cmake/manual_page.cmake): the
# option tables of the two cannot drift apart. The programs include the
# help as pages/NAME_help.h through the sphera_help library; the packaging
# installs the pages, compressed as Debian asks (gzip -9n, so the bytes do
# not depend on the time of the build).
include(GNUInstallDirs)

set(SPHERA_RELEASE_DATE 2026-12-24)
set(SPHERA_SAMPLES_DIR ${CMAKE_INSTALL_FULL_DATADIR}/sphera/samples)
set(sphera_pages_dir ${PROJECT_BINARY_DIR}/pages)
find_program(GZIP_PROGRAM gzip REQUIRED)

set(sphera_page_outputs "")
# The page NAME.page: a manual page of `section`, and its help text named
# `symbol` in pages/NAME_help.h (a "-" in NAME made "_").
function(sphera_page name section symbol)
  set(page ${PROJECT_SOURCE_DIR}/packaging/man/${name}.page)
  set(man ${sphera_pages_dir}/${name}.${section})
  string(REPLACE "-" "_" header ${name})
  set(help ${sphera_pages_dir}/${header}_help.h)
  add_custom_command(
    OUTPUT ${man} ${man}.gz ${help}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DMAN=${man} -DHELP=${help} -DSYMBOL=${symbol}
            -DDATE=${SPHERA_RELEASE_DATE} -DVERSION=${PROJECT_VERSION}
            -DSAMPLES=${SPHERA_SAMPLES_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    COMMAND ${GZIP_PROGRAM} -9nkf ${name}.${section}
    WORKING_DIRECTORY ${sphera_pages_dir}
    DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
    COMMENT "Making the manual page and --help of ${name}")
  set(sphera_page_outputs ${sphera_page_outputs} ${man}.gz ${help} PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY ${sphera_pages_dir})
sphera_page(sphera4 6 kViewerHelp)
sphera_page(mol2dat 1 kMol2datHelp)
sphera_page(sphera-snap 1 kSnapHelp)
sphera_page(sphera-desktop 1 kDesktopHelp)
add_custom_target(sphera_pages ALL DEPENDS ${sphera_page_outputs})

add_library(sphera_help INTERFACE)
target_include_directories(sphera_help INTERFACE ${PROJECT_BINARY_DIR})
add_dependencies(sphera_help sphera_pages)
