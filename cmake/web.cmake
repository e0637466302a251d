# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The web edition, built with Debian's emscripten through the web preset
# (scripts/web.sh does it all):
#   - the page's module, sphera.js/.wasm, which runs either program as the
#     page asks, with the page files and the sample molecules, in
#     SPHERA_WEB_SITE;
#   - the same two programs headless for node (sphera4-node.js, ...), and the
#     viewer's unit tests for node, so the pictures can be checked against
#     the native build's.
# No libpng or SDL here: the page draws on a canvas and the node build
# writes its snapshots with an encoder of its own. giflib is built from
# Debian's source, so recordings are the native programs' bytes.

set(SPHERA_WEB_SITE "${PROJECT_BINARY_DIR}/site" CACHE PATH "Where the static web folder is assembled")

# How the page's module waits for a key with the page still running. Two
# builds, one folder; the page loads the one its browser can run:
#   promising  the browser suspends WebAssembly itself (JavaScript promise
#              integration): nothing is instrumented and the machine's
#              failures are WebAssembly exceptions. Only the page's module.
#   asyncify   the toolchain rewrites the functions that can be on the stack
#              during a wait, and exceptions are caught through JavaScript
#              (its own cannot be combined with that rewriting): slower, for
#              the other browsers. Also the node programs and tests.
set(SPHERA_WEB_WAITS asyncify CACHE STRING "How the page's programs wait: asyncify or promising")
set_property(CACHE SPHERA_WEB_WAITS PROPERTY STRINGS asyncify promising)
if(SPHERA_WEB_WAITS STREQUAL "promising")
  set(web_exceptions -fwasm-exceptions)
elseif(SPHERA_WEB_WAITS STREQUAL "asyncify")
  # The toolchain only throws C++ exceptions unless catching is asked for.
  set(web_exceptions -fexceptions)
else()
  message(FATAL_ERROR "SPHERA_WEB_WAITS is asyncify or promising, not '${SPHERA_WEB_WAITS}'")
endif()
add_compile_options(${web_exceptions})
add_link_options(${web_exceptions})

set(sphera_host_system src/platform/host_web.cpp)
include(cmake/core.cmake)

# giflib from the source of the version Debian ships, with Debian's patches
# (scripts/web.sh fetches and unpacks it): the library's own files only,
# built as its own Makefile builds them (C99 with GNU extensions, -Wall).
set(SPHERA_GIFLIB_SOURCE "${PROJECT_SOURCE_DIR}/build/giflib-src" CACHE PATH
    "giflib's unpacked source for the web build")
if(NOT EXISTS "${SPHERA_GIFLIB_SOURCE}/gif_lib.h")
  message(FATAL_ERROR "giflib's source is not in ${SPHERA_GIFLIB_SOURCE}: scripts/web.sh build "
                      "fetches it there (or set SPHERA_GIFLIB_SOURCE)")
endif()
enable_language(C)
add_library(giflib STATIC
  ${SPHERA_GIFLIB_SOURCE}/dgif_lib.c ${SPHERA_GIFLIB_SOURCE}/egif_lib.c
  ${SPHERA_GIFLIB_SOURCE}/gif_err.c ${SPHERA_GIFLIB_SOURCE}/gif_hash.c
  ${SPHERA_GIFLIB_SOURCE}/gifalloc.c ${SPHERA_GIFLIB_SOURCE}/openbsd-reallocarray.c)
target_include_directories(giflib SYSTEM PUBLIC ${SPHERA_GIFLIB_SOURCE})
set_target_properties(giflib PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
target_compile_options(giflib PRIVATE -Wno-extra -Wno-pedantic)


# No libpng here: the web files encode PNGs themselves.
add_library(sphera_capture STATIC
  src/capture/gif_recorder.cpp src/capture/picture_aspect.cpp src/capture/png_encode_web.cpp
  src/capture/png_screenshot.cpp src/capture/png_writer.cpp src/capture/scaler.cpp
  src/capture/screen_recording.cpp)
target_link_libraries(sphera_capture PUBLIC sphera_platform PRIVATE giflib)
include(cmake/backends.cmake)
# No window here.
add_library(sphera_window STATIC src/backends/window/no_window.cpp)
target_link_libraries(sphera_window PUBLIC sphera_backend_common)
target_link_libraries(sphera_backends INTERFACE sphera_window)

# The page's converter reads the built-in formats only.
set(SPHERA_OPENBABEL OFF CACHE BOOL "" FORCE)
add_subdirectory(src/mol2dat)
target_compile_options(mol2dat_core PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/web/charconv_double.h")

if(SPHERA_WEB_WAITS STREQUAL "asyncify")
  # Headless under node: the real programs with the host's files and
  # environment, exactly as the native headless ones run.
  set(node_link_options -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
      -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/node_environment.js")
  add_library(sphera_launch STATIC apps/launch.cpp)
  target_include_directories(sphera_launch PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(sphera_launch PRIVATE SPHERA_VERSION="${PROJECT_VERSION}")
  target_link_libraries(sphera_launch PUBLIC sphera_backends sphera_viewer PRIVATE sphera_help)
  foreach(colours 4 16)
    add_executable(sphera${colours}-node apps/sphera${colours}.cpp)
    target_link_libraries(sphera${colours}-node PRIVATE sphera_launch)
    target_link_options(sphera${colours}-node PRIVATE ${node_link_options})
    set_target_properties(sphera${colours}-node PROPERTIES SUFFIX ".js")
  endforeach()
endif()

# The page's module.
set(SPHERA_WEB_EXTRA_LINK "" CACHE STRING "More link options for the page's module (profiling)")
set(web_link_options
    ${SPHERA_WEB_EXTRA_LINK} -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=Sphera
    -sALLOW_MEMORY_GROWTH=1
    "-sEXPORTED_FUNCTIONS=['_main','_sphera_web_convert','_sphera_web_real_name','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','stringToUTF8','lengthBytesUTF8']")
if(SPHERA_WEB_WAITS STREQUAL "promising")
  set(web_wait_script ${PROJECT_SOURCE_DIR}/web/promising.js)
  list(APPEND web_link_options "SHELL:--pre-js ${web_wait_script}")
  set(web_program_suffix "")
else()
  # Only the key wait and the frame sleep give control back to the page, so
  # only what can be on the stack then is instrumented for it: the
  # program's own functions (the backend is reached through a virtual call,
  # which the toolchain cannot follow) and the trampolines of calls made
  # where an exception may pass. The C and C++ libraries never call back
  # into the program, so they stay as they are: smaller and faster.
  set(web_wait_script "")
  list(APPEND web_link_options -sASYNCIFY "-sASYNCIFY_IMPORTS=['sphera_web_sleep']"
       "-sASYNCIFY_ONLY=['main','*sphera::*','dynCall_*']")
  set(web_program_suffix "-asyncify")
endif()
add_library(sphera_web STATIC apps/web.cpp src/backends/web/web.cpp)
target_include_directories(sphera_web PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(sphera_web PUBLIC sphera_backends sphera_viewer mol2dat_core)
add_executable(sphera-web apps/web_main.cpp)
target_link_libraries(sphera-web PRIVATE sphera_web)
target_link_options(sphera-web PRIVATE ${web_link_options})
set_target_properties(sphera-web PROPERTIES SUFFIX ".js" OUTPUT_NAME sphera${web_program_suffix}
                      RUNTIME_OUTPUT_DIRECTORY ${SPHERA_WEB_SITE} LINK_DEPENDS "${web_wait_script}")

# The rest is built once, with the asyncify build.
if(SPHERA_WEB_WAITS STREQUAL "promising")
  return()
endif()

# The static folder: the page, its script and style, and the samples with a
# list of their names for the page to fetch.
file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.css
     ${PROJECT_SOURCE_DIR}/web/page*.js)
list(APPEND page_files ${PROJECT_SOURCE_DIR}/web/service_worker.js
     ${PROJECT_SOURCE_DIR}/web/sphera.webmanifest ${PROJECT_SOURCE_DIR}/packaging/sphera.svg)
# The installed page's icons, from the package's.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing (Debian: librsvg2-bin): the page's icons are made with it")
endif()
set(page_icons "")
foreach(size 192 512)
  set(icon ${SPHERA_WEB_SITE}/sphera-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SPHERA_WEB_SITE}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${icon} ${PROJECT_SOURCE_DIR}/packaging/sphera.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/sphera.svg VERBATIM)
  list(APPEND page_icons ${icon})
endforeach()
file(GLOB sample_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/samples/*.DAT)
set(sample_names "")
foreach(sample ${sample_files})
  get_filename_component(name ${sample} NAME)
  string(APPEND sample_names "${name}\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/samples.txt "${sample_names}")
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPHERA_WEB_SITE}/samples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${SPHERA_WEB_SITE}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sample_files} ${SPHERA_WEB_SITE}/samples/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_BINARY_DIR}/samples.txt
          ${SPHERA_WEB_SITE}/samples/index.txt
  DEPENDS ${page_files} ${sample_files} ${page_icons}
  COMMENT "Assembling the web folder in ${SPHERA_WEB_SITE}")

# The viewer's unit tests under node, each for both programs' profiles,
# with GoogleTest built from the source Debian ships.
if(SPHERA_TESTS AND EXISTS /usr/src/googletest/CMakeLists.txt)
  enable_testing()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set(viewer_test_sources
    tests/viewer_catalogue_test.cpp tests/viewer_geometry_test.cpp
    tests/viewer_molecule_file_test.cpp tests/viewer_painter_test.cpp
    tests/viewer_playback_test.cpp tests/viewer_profile_test.cpp tests/viewer_sheet_test.cpp
    tests/viewer_viewing_transcript_test.cpp)
  add_executable(viewer_tests ${viewer_test_sources} tests/test_support.cpp)
  target_compile_definitions(viewer_tests PRIVATE SPHERA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(viewer_tests PRIVATE sphera_viewer sphera_backends gtest_main)
  target_link_options(viewer_tests PRIVATE ${node_link_options})
  set_target_properties(viewer_tests PROPERTIES SUFFIX ".js")
  add_test(NAME node.viewer_tests COMMAND node $<TARGET_FILE:viewer_tests> --gtest_brief=1)
  # The platform units that need neither libpng nor other processes (the
  # screen's own tests need a newer clang than this toolchain's).
  set(node_unit_tests numbers text_value text ring_buffer pixel_row screen_fill font console
      keyboard_script key_script dos_names dir_listing command text_file scaler picture_aspect
      gif_recorder blinking_cursor presenter
      mol2dat mol2dat_orient mol2dat_molecules)
  set(unit_sources "")
  foreach(unit ${node_unit_tests})
    if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${unit}_test.cpp)
      list(APPEND unit_sources ${PROJECT_SOURCE_DIR}/tests/${unit}_test.cpp)
    endif()
  endforeach()
  add_executable(unit_tests ${unit_sources} tests/test_support.cpp)
  target_compile_definitions(unit_tests PRIVATE SPHERA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(unit_tests PRIVATE sphera_backends mol2dat_core giflib gtest_main)
  target_link_options(unit_tests PRIVATE ${node_link_options})
  set_target_properties(unit_tests PROPERTIES SUFFIX ".js")
  # The web has no other programs to start, and node's file layer cannot
  # make the named pipe or the hard link that two cases need.
  add_test(NAME node.unit_tests
           COMMAND node $<TARGET_FILE:unit_tests> --gtest_brief=1
                   --gtest_filter=-CommandTest.ComspecProgram*:TextFileTest.RefusesWhatIsNotAFileOfThisFolder:Mol2datProgram.NeverWritesOverItsInput)
endif()
