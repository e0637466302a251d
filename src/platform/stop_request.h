// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A polite stop: SIGTERM, SIGINT, SIGHUP (the terminal or the session went
// away) and SIGQUIT set a flag that the program checks at
// its next chance and turns into its normal end, so the terminal or window
// is put back in order, a child program ended and a file being written
// finished or removed on the way out.
#pragma once

#include <csignal>

namespace sphera {

// Adds the stop signals to `set`.
void addStopSignals(sigset_t& set);

// Installs the handlers (again is harmless). With `interrupt` false, SIGINT
// keeps its default action.
void watchStopSignals(bool interrupt);

bool stopRequested();

// From now on a stop signal also writes one byte to `fd` (-1: to nothing),
// so that a backend blocked somewhere a signal does not reach can be woken.
void wakeOnStop(int fd);

}  // namespace sphera
