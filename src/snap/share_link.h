// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Links that open a view on the web page: the program, the molecule and
// the tilt, carried in the address's fragment (never sent to a server):
//
//   BASE#sphera=1&program=16&name=CAFFEINE.DAT&tilt=30&molecule=DATA
//
// DATA is the molecule file's bytes compressed in the zlib format (the
// browser's "deflate"), in base64url without padding; the tilt is the
// answer typed at the angle's prompt, percent-encoded. The page
// (web/page_share.js) reads the same and holds it to the same limits.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "snap/snap_options.h"

namespace sphera::snap {

// A molecule of the viewer's 200 atoms takes a few kilobytes; these leave
// room for long numbers and still keep a link to a size browsers take.
inline constexpr std::size_t kLargestSharedMolecule = std::size_t{64} * 1024;
inline constexpr std::size_t kLongestShareFragment = std::size_t{64} * 1024;
inline constexpr std::size_t kLongestSharedTilt = 40;

struct SharedView {
  int program = 16;
  std::string name;  // the molecule file's 8.3 name, e.g. "CAFFEINE.DAT"
  std::string tilt;
  std::string molecule;  // the .DAT bytes
};

// Why the page would refuse the view, or empty: the name, the tilt and the
// molecule (up to 200 lines of five numbers, as mol2dat writes them).
std::string sharedViewProblem(const SharedView& view);

// The whole link; `base` is the page's address, without a fragment.
std::string shareLink(std::string_view base, const SharedView& view);

// sphera-snap --link: the link to the input's view on stdout, as the page
// at the address given shows it. Returns the exit status.
int printShareLink(const SnapOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sphera::snap
