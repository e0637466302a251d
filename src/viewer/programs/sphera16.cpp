// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The sixteen-colour 640x350 program's viewer.
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera16Profile; }
