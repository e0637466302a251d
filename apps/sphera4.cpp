// sphera4: the four-colour 320x200 program.
#include "apps/launch.h"
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera4Profile; }

int main(int argc, char** argv) { return sphera::launch(argc, argv); }
