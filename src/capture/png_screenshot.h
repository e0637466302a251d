// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots on request: the screen saved as sphera-0001.png,
// sphera-0002.png, ... in a folder, never over an existing file.
#pragma once

#include <optional>
#include <string>

#include "capture/picture_aspect.h"

namespace sphera {

class Screen;

// The path written, or nullopt (with a message on standard error) when no
// name is free or the file cannot be written.
std::optional<std::string> writeNumberedScreenPng(const Screen& screen,
                                                  const std::string& folder = ".",
                                                  PictureAspect aspect = PictureAspect::Native);

// Claims the first free name "sphera-NNNN" + `extension` (".png", ".gif")
// in `folder` by creating it, empty, so that no other program saving at the
// same moment takes it too; the caller then replaces it with the real file
// (or removes it). Nullopt, with a message naming `what`, when none is free.
std::optional<std::string> claimNumberedName(const std::string& folder,
                                             const std::string& extension, const char* what);

}  // namespace sphera
