// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The web backend (WebAssembly in a page): the screen on the page's canvas,
// keys from the page, and waits spent asleep on the page's timers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backends/common/key_script.h"
#include "platform/backend.h"

namespace sphera {

struct WebOptions {
  // Once the script is used up and the program next reads or polls, the
  // screen goes to the page as a picture (the page's test hook).
  bool shotWhenUsedUp = false;
  // Tells the page how long the sheet took, from the key that started it to
  // the strip's first poll.
  bool timeTheSheet = false;
};

// The script's keys are typed first; the page's keyboard carries on after.
std::unique_ptr<Backend> makeWebBackend(std::vector<KeyScriptStep> script, WebOptions options);

// What the page asks of the program before it starts (from its address).
// The program is "4" or "16": one module runs either, as the page chooses.
std::string webProgram();
std::string webKeyScript();
WebOptions webOptions();

// Tells the page something it shows: a message for the person, or that the
// program has ended.
void tellPage(const char* event, const std::string& detail);

}  // namespace sphera
