// Either program in a web page: the viewer library linked beside this
// chooses which.
#include "apps/web.h"

int main() { return sphera::launchWeb(); }
