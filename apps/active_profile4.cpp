// The four-colour program's profile, for a program built on its viewer.
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera4Profile; }
