// The viewer benchmarks are built once per profile, like the programs.
#include "viewer/profile.h"

namespace sphera {

const DisplayProfile& activeProfile() {
#if SPHERA_BENCH_COLOURS == 4
  return kSphera4Profile;
#else
  return kSphera16Profile;
#endif
}

}  // namespace sphera
