// sphera16 in a web page.
#include "apps/web.h"
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera16Profile; }

int main() { return sphera::launchWeb(); }
