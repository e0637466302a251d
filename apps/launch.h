// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Starting either program: the backend is chosen from the environment, the
// machine built on it, and the viewer run until it ends.
#pragma once

namespace sphera {

struct DisplayProfile;

int launch(int argc, char** argv, const DisplayProfile& profile);

}  // namespace sphera
