# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The libraries every build of the programs shares, native and web alike:
# the text rules and safe file writing, the emulated PC without any way of
# showing it, and the viewer.

# Text rules and safe file writing, shared by the machine and the converter.
set(common_sources src/platform/atomic_file.cpp src/platform/host_input.cpp src/platform/text.cpp)
add_library(sphera_common STATIC ${common_sources})
target_include_directories(sphera_common PUBLIC src)

# The emulated PC, without any way of showing it.
file(GLOB platform_sources CONFIGURE_DEPENDS src/platform/*.cpp)
list(REMOVE_ITEM platform_sources ${PROJECT_SOURCE_DIR}/src/platform/atomic_file.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/host_input.cpp ${PROJECT_SOURCE_DIR}/src/platform/text.cpp)
add_library(sphera_platform STATIC ${platform_sources})
target_include_directories(sphera_platform PUBLIC src)
target_link_libraries(sphera_platform PUBLIC sphera_common)

# The viewer's own logic, for both programs: each program's main hands it
# its display profile.
file(GLOB viewer_sources CONFIGURE_DEPENDS src/viewer/*.cpp)
add_library(sphera_viewer STATIC ${viewer_sources})
target_link_libraries(sphera_viewer PUBLIC sphera_platform)
