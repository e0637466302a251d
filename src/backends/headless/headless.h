// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The headless backend: keys from a script or a terminal, printed text on
// standard output, the screen written as PNG snapshots.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/key_script.h"
#include "backends/common/key_script_player.h"
#include "backends/common/settings.h"
#include "capture/picture_aspect.h"
#include "platform/backend.h"

namespace sphera {

struct HeadlessOptions {
  // Where printed text goes (LF line ends); null for nowhere.
  std::FILE* textOut = stdout;
  // Written when the session ends, with the text rows beside it in "<path>.txt".
  std::optional<std::string> shotPath;
  // The shape of every PNG and GIF written.
  PictureAspect aspect = PictureAspect::Native;
  // A recording's frames last 1/framesPerSecond each, the pace a window
  // would have played them at.
  int framesPerSecond = kDefaultFramesPerSecond;
};

// A snapshot, recording or printed text that cannot be written is reported
// on standard error and the session goes on; its `exitStatus()` then says so.

// Keys from a script, named `scriptName` in messages. When the script is
// used up, the next read or poll ends the session; a script found malformed
// or unreadable on the way is used up at the fault, and the session ends
// with a non-zero exit status.
// SIGTERM, SIGINT, SIGHUP and SIGQUIT end the session as the script's end
// does.
std::unique_ptr<Backend> makeScriptedBackend(KeyScriptPlayer::StepSource script,
                                             std::string scriptName, HeadlessOptions options);
// The same for a script parsed beforehand.
std::unique_ptr<Backend> makeScriptedBackend(std::vector<KeyScriptStep> script,
                                             HeadlessOptions options);

// Keys typed live at a terminal on `fd` (raw, no echo; restored at the end).
std::unique_ptr<Backend> makeTerminalBackend(int fd, HeadlessOptions options);

}  // namespace sphera
