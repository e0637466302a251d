// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A backend that shows nothing and has no keys: the benchmarks draw on the
// machine's screen and nothing else may cost time.
#pragma once

#include "platform/backend.h"

namespace sphera::bench {

class QuietBackend : public Backend {
 public:
  void attach(const Screen&) override {}
  void modeChanged() override {}
  // There will never be a key.
  void pumpKeys(Keyboard& keyboard, Pump pump) override;
  void textOut(std::string_view) override {}
  void finish() override {}
};

}  // namespace sphera::bench
