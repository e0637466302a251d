// The four-colour 320x200 program's viewer.
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera4Profile; }
