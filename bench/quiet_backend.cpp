// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A backend that shows nothing and has no keys.
#include "quiet_backend.h"

#include "platform/failure.h"

namespace sphera::bench {

void QuietBackend::pumpKeys(Keyboard&, Pump pump) {
  if (pump == Pump::Wait) throw ProgramEnd{};
}

}  // namespace sphera::bench
