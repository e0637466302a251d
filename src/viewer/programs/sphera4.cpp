// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The four-colour 320x200 program's viewer.
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera4Profile; }
