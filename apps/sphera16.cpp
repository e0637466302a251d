// sphera16: the sixteen-colour 640x350 program.
#include "apps/launch.h"

int main(int argc, char** argv) { return sphera::launch(argc, argv); }
