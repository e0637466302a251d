# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Finding the libraries, and saying which Debian package brings one that is
# missing. A build may leave out the window, Open Babel, sphera-snap, the
# tests or the benchmarks; with SPHERA_REQUIRE_ALL_FEATURES (the test and
# sanitize presets) nothing may be left out, so a machine without a library
# cannot pass the tests by skipping what needs it.

# A library no build can do without.
function(sphera_need found what package)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package ${package}")
  endif()
endfunction()

# A library for a feature a build may leave out with `option`: missing, the
# feature is left out, unless every feature is required.
function(sphera_want found option what package)
  if(NOT SPHERA_REQUIRE_ALL_FEATURES)
    return()
  endif()
  if(NOT ${option})
    message(FATAL_ERROR "SPHERA_REQUIRE_ALL_FEATURES is ON but ${option} is OFF: "
                        "every feature is required here")
  endif()
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found, and every feature is required here "
                        "(SPHERA_REQUIRE_ALL_FEATURES): install the Debian package ${package}")
  endif()
endfunction()

if(SPHERA_REQUIRE_ALL_FEATURES)
  foreach(feature SPHERA_SNAP SPHERA_TESTS)
    if(NOT ${feature})
      message(FATAL_ERROR "SPHERA_REQUIRE_ALL_FEATURES is ON but ${feature} is OFF: "
                          "every feature is required here")
    endif()
  endforeach()
endif()
