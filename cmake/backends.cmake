# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The backends every build has, native and web alike, on top of
# sphera_capture: what they all share (key scripts, the environment's
# settings), headless sessions, and the presenter of the window and the page.
# sphera_backends gathers them for the programs and the tests; each build
# adds its own to it (the window natively).

add_library(sphera_backend_common STATIC
  src/backends/common/key_script.cpp src/backends/common/key_script_player.cpp
  src/backends/common/settings.cpp)
target_link_libraries(sphera_backend_common PUBLIC sphera_platform sphera_capture)

add_library(sphera_headless STATIC
  src/backends/headless/headless.cpp src/backends/headless/headless_session.cpp
  src/backends/headless/headless_terminal.cpp)
target_link_libraries(sphera_headless PUBLIC sphera_backend_common sphera_capture)

# The native window module compiles these again, inside it.
set(sphera_presenter_sources
  src/backends/presenter/blinking_cursor.cpp src/backends/presenter/frame_pacer.cpp
  src/backends/presenter/presenter.cpp)
add_library(sphera_presenter STATIC ${sphera_presenter_sources})
target_link_libraries(sphera_presenter PUBLIC sphera_backend_common sphera_capture)

add_library(sphera_backends INTERFACE)
target_link_libraries(sphera_backends INTERFACE sphera_headless sphera_presenter
                      sphera_backend_common sphera_capture)
