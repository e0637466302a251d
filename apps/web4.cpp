// sphera4 in a web page.
#include "apps/web.h"
#include "viewer/profile.h"

const sphera::DisplayProfile& sphera::activeProfile() { return kSphera4Profile; }

int main() { return sphera::launchWeb(); }
