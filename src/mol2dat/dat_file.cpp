// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Turning atoms into the viewer's records and writing them out safely.
#include "mol2dat/dat_file.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "mol2dat/elements.h"
#include "platform/atomic_file.h"

namespace sphera::mol2dat {
namespace {

// Maps source atoms to records of type code, position and radius, formats records as text, and
// writes bytes to a file. Atoms are checked in toRecords, so formatDat prints what it is given
// without looking again. Refused atoms and failed writes are reported through rejectAt and reject.
void appendNumber(std::string& out, double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Rounding first turns a tiny negative into minus zero: -0.00003 at 4 decimals becomes -0.3,
  // then -0. That compares equal to 0, so the next line can replace it.
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0000"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  out += buffer;
}

}  // namespace

std::vector<DatRecord> toRecords(std::span<const SourceAtom> atoms, const std::string& file,
                                 const ElementFallback& fallback) {
  std::vector<DatRecord> records;
  records.reserve(atoms.size());
  for (const SourceAtom& atom : atoms) {
    std::optional<Element> element = findElement(atom.element);
    // The built-in lookup wins; the fallback is asked only for symbols it lacks, and an empty one
    // is skipped.
    if (!element && fallback) element = fallback(atom.element);
    if (!element) rejectAt(file, atom.line, "unknown element " + quotedInput(atom.element));
    for (double v : {atom.x, atom.y, atom.z})
      if (std::fabs(v) > kMaxCoordinate)
        rejectAt(file, atom.line, "coordinate beyond the viewer's range of +-999999");
    records.push_back({element->typeCode, atom.x, atom.y, atom.z, element->radiusAngstrom});
  }
  return records;
}

std::string formatDat(std::span<const DatRecord> records) {
  std::string out;
  for (const DatRecord& r : records) {
    out += std::to_string(r.typeCode);
    for (double v : {r.x, r.y, r.z}) {
      out += ' ';
      appendNumber(out, v, 4);
    }
    out += ' ';
    appendNumber(out, r.radius, 2);
    out += "\r\n";
  }
  return out;
}

void writeDatFile(const std::string& target, std::string_view bytes) {
  const std::optional<std::string> failure = writeFileAtomically(target, [&](std::FILE* file) {
    // A short write counts as failure.
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  });
  if (!failure) return;
  // The converter's messages put the file first: "OUT.DAT: cannot write: why".
  const std::string prefix = "cannot write " + target + ": ";
  // The prefix must match the start of writeFileAtomically's message exactly, since it is cut off
  // by length alone.
  reject(target, "cannot write: " + failure->substr(prefix.size()));
}

}  // namespace sphera::mol2dat
