# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The libraries every build of the programs shares, native and web alike:
# the text rules and safe file writing, the emulated PC without any way of
# showing it, and the viewer.

# What the machine asks of the system it runs on (platform/host.h), and the
# stop signals: the file for this system is chosen by the build that
# includes this one (sphera_host_system).
add_library(sphera_host STATIC src/platform/host_files.cpp src/platform/stop_request.cpp
            ${sphera_host_system})
target_include_directories(sphera_host PUBLIC src)

include(cmake/pages.cmake)

# Text rules and safe file writing (one file or a set of them), shared by the
# machine and the converter.
set(common_sources src/platform/atomic_file.cpp src/platform/host_input.cpp
                   src/platform/output_set.cpp src/platform/text.cpp)
add_library(sphera_common STATIC ${common_sources})
target_include_directories(sphera_common PUBLIC src)
target_link_libraries(sphera_common PUBLIC sphera_host)

# The emulated PC, without any way of showing it.
set(platform_sources
  src/platform/command.cpp src/platform/console.cpp src/platform/dir_listing.cpp
  src/platform/dos_names.cpp src/platform/extended_real.cpp src/platform/failure.cpp
  src/platform/font.cpp
  src/platform/keyboard.cpp src/platform/machine.cpp src/platform/mask_fill.cpp
  src/platform/numbers.cpp src/platform/pixel_row.cpp src/platform/screen.cpp
  src/platform/text_file.cpp src/platform/text_value.cpp)
add_library(sphera_platform STATIC ${platform_sources})
target_include_directories(sphera_platform PUBLIC src)
target_link_libraries(sphera_platform PUBLIC sphera_common)

# The viewer's own logic, for both programs: each program's main hands it
# its display profile.
add_library(sphera_viewer STATIC
  src/viewer/catalogue.cpp src/viewer/driver.cpp src/viewer/geometry.cpp
  src/viewer/molecule_file.cpp src/viewer/painter.cpp src/viewer/playback.cpp
  src/viewer/profile.cpp src/viewer/sheet.cpp src/viewer/viewing_transcript.cpp)
target_link_libraries(sphera_viewer PUBLIC sphera_platform)
