# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The programs' window: the backend and the presenter built into a module of
# their own, sphera-window.so, the one part that links SDL2, and the loader
# in the programs that opens it when a window is wanted. A headless run so
# loads the same few libraries as a build without the window.
#
# The module holds only the window's own code, all of it hidden but its
# entry point; everything else it uses (the screen, the keyboard, the stop
# signals, the picture writers) it takes from the program, which exports
# the project's names for it. One copy of each, so one stop flag.
include(GNUInstallDirs)

# Where the install puts the module, from the programs' folder: the loader
# looks there when the module is not beside the program (as in the build
# tree).
set(sphera_window_module_dir ${CMAKE_INSTALL_LIBDIR}/sphera)
file(RELATIVE_PATH window_module_from_bin /${CMAKE_INSTALL_BINDIR} /${sphera_window_module_dir})

add_library(sphera-window MODULE ${sphera_window_sources} ${sphera_presenter_sources}
                                 src/backends/window/window_module.cpp)
set_target_properties(sphera-window PROPERTIES
  PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(sphera-window PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(sphera-window PRIVATE SPHERA_VERSION="${PROJECT_VERSION}")
target_link_libraries(sphera-window PRIVATE SDL2::SDL2)

# What the programs export to the module: the project's own names (those in
# namespace sphera, their type information and tables), as mangled.
set(window_module_exports ${PROJECT_BINARY_DIR}/window_module_exports.list)
file(WRITE ${window_module_exports}
     "{ _ZN6sphera*; _ZNK6sphera*; _ZTIN6sphera*; _ZTSN6sphera*; _ZTVN6sphera*; };\n")

add_library(sphera_window_loader STATIC src/backends/window/window_loader.cpp)
target_compile_definitions(sphera_window_loader PRIVATE SPHERA_VERSION="${PROJECT_VERSION}"
                           SPHERA_WINDOW_MODULE_FROM_BIN="${window_module_from_bin}")
target_link_libraries(sphera_window_loader PUBLIC sphera_backend_common PRIVATE ${CMAKE_DL_LIBS})
target_link_options(sphera_window_loader INTERFACE "LINKER:--dynamic-list=${window_module_exports}")
set_target_properties(sphera_window_loader PROPERTIES INTERFACE_LINK_DEPENDS ${window_module_exports})
# A program is built with its module.
add_dependencies(sphera_window_loader sphera-window)
add_library(sphera_program_window ALIAS sphera_window_loader)
