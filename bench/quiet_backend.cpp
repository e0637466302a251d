// A backend that shows nothing and has no keys.
#include "quiet_backend.h"

#include "platform/failure.h"

namespace sphera::bench {

void QuietBackend::pumpKeys(Keyboard&, Pump pump) {
  if (pump == Pump::Wait) throw ProgramEnd{};
}

}  // namespace sphera::bench
