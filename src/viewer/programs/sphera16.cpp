// The sixteen-colour 640x350 program's viewer.
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera16Profile; }
