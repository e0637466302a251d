// Starting either program: the backend is chosen from the environment, the
// machine built on it, and the viewer run until it ends.
#pragma once

namespace sphera {

int launch(int argc, char** argv);

}  // namespace sphera
