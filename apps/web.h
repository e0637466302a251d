// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Starting either program in a web page: the key script and settings come
// from the page's address, the molecules from the page's folder.
#pragma once

namespace sphera {

int launchWeb();

}  // namespace sphera
