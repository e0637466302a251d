// sphera16: the sixteen-colour 640x350 program.
#include "apps/launch.h"
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera16Profile; }

int main(int argc, char** argv) { return sphera::launch(argc, argv); }
