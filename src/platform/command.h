// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The command interpreter.
//
// With "COMSPEC" set, that program is started directly (no shell) with "/C"
// and the command line, and waited for. Without it, the built-in interpreter
// runs the one command this machine needs: `DIR pattern > file`.
#pragma once

#include <string_view>

namespace sphera {

// Its exit status is ignored. "Illegal function call" when the command
// cannot be run.
void runCommand(std::string_view commandLine);

}  // namespace sphera
