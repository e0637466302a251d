# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The libraries every build of the programs shares, native and web alike:
# the text rules and safe file writing, the emulated PC without any way of
# showing it, and the viewer once per program.

# Text rules, safe file writing and the stop request, shared by the machine
# and the converter.
set(common_sources src/platform/atomic_file.cpp src/platform/host_input.cpp
                   src/platform/output_set.cpp src/platform/stop_request.cpp src/platform/text.cpp)
add_library(sphera_common STATIC ${common_sources})
target_include_directories(sphera_common PUBLIC src)

# The emulated PC, without any way of showing it.
file(GLOB platform_sources CONFIGURE_DEPENDS src/platform/*.cpp)
list(REMOVE_ITEM platform_sources ${PROJECT_SOURCE_DIR}/src/platform/atomic_file.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/host_input.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/output_set.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/stop_request.cpp ${PROJECT_SOURCE_DIR}/src/platform/text.cpp)
add_library(sphera_platform STATIC ${platform_sources})
target_include_directories(sphera_platform PUBLIC src)
target_link_libraries(sphera_platform PUBLIC sphera_common)

# The viewer's own logic, once per program: the display profile is the one
# thing that differs, so each library adds the file that defines
# activeProfile() to the same compiled objects. Whatever links a library gets
# that program's profile; nothing else chooses one.
file(GLOB viewer_sources CONFIGURE_DEPENDS src/viewer/*.cpp)
add_library(sphera_viewer_objects OBJECT ${viewer_sources})
target_link_libraries(sphera_viewer_objects PUBLIC sphera_platform)
foreach(colours 4 16)
  add_library(sphera_viewer${colours} STATIC $<TARGET_OBJECTS:sphera_viewer_objects>
              src/viewer/programs/sphera${colours}.cpp)
  target_link_libraries(sphera_viewer${colours} PUBLIC sphera_platform)
endforeach()
