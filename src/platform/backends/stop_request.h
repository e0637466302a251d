// A polite stop: SIGTERM and SIGINT set a flag that the backend checks at
// its next pump and turns into the program's normal end, so the terminal or
// window is put back in order on the way out.
#pragma once

namespace sphera {

// Installs the handlers (again is harmless). With `interrupt` false, SIGINT
// keeps its default action.
void watchStopSignals(bool interrupt);

bool stopRequested();

}  // namespace sphera
