// The viewer harnesses are built once per display profile, like the programs.
#include "viewer/profile.h"

namespace sphera {

const DisplayProfile& activeProfile() {
#if SPHERA_FUZZ_COLOURS == 4
  return kSphera4Profile;
#else
  return kSphera16Profile;
#endif
}

}  // namespace sphera
