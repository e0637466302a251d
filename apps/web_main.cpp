// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Either program in a web page: the page says which when it starts it.
#include "apps/web.h"

int main() { return sphera::launchWeb(); }
