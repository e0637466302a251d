#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every tracked C++ source is formatted as .clang-format says.
# Prints the places that differ and fails; `clang-format -i FILE` fixes one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
need clang-format "the formatting check"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: clean"
