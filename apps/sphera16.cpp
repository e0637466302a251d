// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera16: the sixteen-colour 640x350 program.
#include "apps/launch.h"
#include "viewer/profile.h"

int main(int argc, char** argv) { return sphera::launch(argc, argv, sphera::kSphera16Profile); }
