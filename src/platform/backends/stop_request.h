// A polite stop: SIGTERM and SIGINT set a flag that the backend checks at
// its next pump and turns into the program's normal end, so the terminal or
// window is put back in order on the way out.
#pragma once

namespace sphera {

// Installs the handlers (again is harmless). With `interrupt` false, SIGINT
// keeps its default action.
void watchStopSignals(bool interrupt);

bool stopRequested();

// From now on a stop signal also writes one byte to `fd` (-1: to nothing),
// so that a backend blocked somewhere a signal does not reach can be woken.
void wakeOnStop(int fd);

}  // namespace sphera
