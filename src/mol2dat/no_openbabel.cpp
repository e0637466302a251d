// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A build without Open Babel: the built-in readers are all there is.
#include "mol2dat/molecule.h"
#include "mol2dat/openbabel_reader.h"

namespace sphera::mol2dat {
namespace {

[[noreturn]] void missing(const std::string& what) {
  reject(what, "this mol2dat was built without Open Babel, which this needs");
}

}  // namespace

bool libraryAvailable() { return false; }
std::vector<LibraryFormat> libraryFormats() { return {}; }
bool libraryReads(std::string_view) { return false; }
std::optional<std::string> libraryFormatOfFile(std::string_view) { return std::nullopt; }

void readWithLibrary(const std::string& path, const std::string&, const LibraryOptions&,
                     const StructureSink&) {
  missing(path);
}

Structure fromLineNotation(std::string_view, const std::string&, const std::string& label,
                           const LibraryOptions&) {
  missing(label);
}

std::optional<Element> libraryElement(std::string_view) { return std::nullopt; }

}  // namespace sphera::mol2dat
