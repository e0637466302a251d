// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The field's library reads files it was never tested on, and some of its
// readers crash on them. It therefore runs in a child process, under limits
// on time and memory, that sends back the molecules it read; a crash, a
// runaway or a stop request becomes a message about the file, never the
// end of the program.
#pragma once

#include <functional>
#include <string>

#include "mol2dat/structure.h"

namespace sphera::mol2dat {

// The most processor time the child may take, in seconds, and the most
// memory, in bytes (not enforced under the sanitizers, which reserve
// address space far beyond it).
constexpr int kChildSeconds = 120;
constexpr unsigned long long kChildMemory = 4ULL << 30;

// Runs `work` in a child process; each molecule it passes to its sink is
// handed to `sink` here, in order, as it arrives. A ConversionError thrown
// by `work` is thrown here with its message. Anything else that ends the
// child early is a ConversionError about `label`. Standard output and
// standard error of the child go nowhere: the library's own chatter (and
// the raw input it quotes) never reaches the terminal.
void runInChild(const std::string& label, const std::function<void(const StructureSink&)>& work,
                const StructureSink& sink);

}  // namespace sphera::mol2dat
