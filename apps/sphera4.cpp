// sphera4: the four-colour 320x200 program.
#include "apps/launch.h"

int main(int argc, char** argv) { return sphera::launch(argc, argv); }
