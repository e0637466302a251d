// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A molecule file of one of the converter's formats, turned into the
// viewer's records, written as a molecule file and read back by the viewer's
// file rule.
//
// The first byte chooses XYZ, PDB or MOL; the rest is the file's text. The
// text is either refused with a message that names the file, or every atom
// comes from a line of it, has an element and lies within the viewer's
// range; the file written holds exactly those records, five numbers each,
// as the viewer reads them, and nothing but it is left in the folder.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "mol2dat/dat_file.h"
#include "mol2dat/readers.h"
#include "platform/text_file.h"

namespace sphera::fuzzing {
namespace {

constexpr const char* kInput = "input";
constexpr const char* kOutput = "OUT.DAT";

std::size_t lineCount(std::string_view text) {
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

// What the viewer reads for a number written with `decimals` decimals: the
// written rounding plus the single's own.
bool readsAs(float got, double written, int decimals) {
  const double slack = 0.5 * std::pow(10.0, -decimals) + std::fabs(written) * 2e-7 + 1e-9;
  return std::fabs(static_cast<double>(got) - written) <= slack;
}

// The folder holds the input and `name`, and nothing else.
bool onlyFileBesideInputIs(const char* name) {
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string file = entry.path().filename().string();
    if (file != kInput && file != name) return false;
    found |= file == name;
  }
  return found;
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  using namespace sphera::mol2dat;
  if (size == 0) return 0;
  constexpr InputFormat kFormats[] = {InputFormat::Xyz, InputFormat::Pdb, InputFormat::Mol};
  const InputFormat format = kFormats[data[0] % 3];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<DatRecord> records;
  try {
    const std::vector<SourceAtom> atoms = readMolecule(text, kInput, format);
    const std::size_t lines = lineCount(text);
    for (const SourceAtom& atom : atoms) {
      check(atom.line >= 1 && static_cast<std::size_t>(atom.line) <= lines,
            "every atom comes from a line of the file");
    }
    records = toRecords(atoms, kInput);
    check(records.size() == atoms.size(), "every atom becomes one record");
  } catch (const ConversionError& error) {
    check(std::string_view(error.what()).starts_with(std::string(kInput) + ":"),
          "a refusal names the file first");
    return 0;
  }
  for (const DatRecord& record : records) {
    check(record.typeCode >= 1 && record.radius > 0, "every record has a type and a radius");
    for (double v : {record.x, record.y, record.z}) {
      check(std::fabs(v) <= kMaxCoordinate, "every coordinate is within the viewer's range");
    }
  }
  const std::string bytes = formatDat(records);
  check(bytes.find_first_of("eE") == std::string::npos, "no number is written with an exponent");
  check(bytes.empty() || bytes.ends_with("\r\n"), "the last record ends its line");

  const ScratchFolder::Visit inScratch;
  std::error_code ignored;
  std::filesystem::remove(kOutput, ignored);
  ScratchFolder::get().write(kInput, "");
  try {
    writeDatFile(kOutput, bytes);
  } catch (const ConversionError&) {
    check(false, "a molecule file can be written in the scratch folder");
  }
  check(onlyFileBesideInputIs(kOutput), "the written file is all that is left beside the input");

  TextFile file;
  file.open(kOutput);
  try {
    for (const DatRecord& record : records) {
      check(file.readNumber() == static_cast<float>(record.typeCode), "the type reads back");
      check(readsAs(file.readNumber(), record.x, 4) && readsAs(file.readNumber(), record.y, 4) &&
                readsAs(file.readNumber(), record.z, 4),
            "the coordinates read back");
      check(readsAs(file.readNumber(), record.radius, 2), "the radius reads back");
    }
  } catch (const Failure&) {
    check(false, "every record reads back as five numbers");
  }
  check(file.atEnd(), "nothing follows the last record");
  file.close();
  return 0;
}
