// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A directory listing read back as the menu, and the file name built from
// every entry of it.
//
// The input is the listing's bytes, written as TEMP.DIR. The catalogue must
// keep at most 20 entries of at most 12 characters, each the start of a line
// containing "DAT"; every entry gives a file name or "Illegal function call",
// and opening that name fails, if at all, with one of the machine's messages.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text_file.h"
#include "viewer/catalogue.h"

namespace sphera::fuzzing {
namespace {

std::size_t occurrences(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

void checkFileName(const std::string& entry) {
  std::string name;
  try {
    name = compactFileName(entry);
  } catch (const Failure& failure) {
    check(isMessage(failure, Fault::IllegalFunctionCall) && entry.size() < 9,
          "only an entry shorter than 9 characters has no file name");
    return;
  }
  check(entry.size() >= 9, "an entry of 9 characters or more has a file name");
  check(name.size() <= entry.size(), "the file name is no longer than its entry");
  check(name.find(' ') == std::string::npos, "the file name holds no blank");
  check(name.find('.') != std::string::npos, "the file name holds the dot of column 9");
  check(name.find('.') <= 8, "the dot comes after at most eight characters");
  TextFile file;
  try {
    file.open(name);
  } catch (const Failure& failure) {
    check(isMachineMessage(failure.what()), "opening a listed name fails with a machine message");
  }
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  const std::string_view listing(reinterpret_cast<const char*>(data), size);
  const ScratchFolder::Visit inScratch;
  ScratchFolder::get().write("TEMP.DIR", listing);

  MoleculeCatalogue catalogue;
  TextFile file;
  file.open("TEMP.DIR");
  try {
    readCatalogue(file, catalogue);
  } catch (const Failure& failure) {
    const std::string_view content = listing.substr(0, listing.find('\x1A'));
    check(isMessage(failure, Fault::InputPastEnd) && content.empty(),
          "only an empty listing fails, with Input past end of file");
  }
  check(file.atEnd(), "the listing is read to its end");
  file.close();

  check(catalogue.count >= 0 && catalogue.count <= MoleculeCatalogue::kCapacity,
        "the catalogue holds 0 to 20 entries");
  check(static_cast<std::size_t>(catalogue.count) <= occurrences(listing, "DAT"),
        "each entry comes from a line containing DAT");
  check(catalogue.entries[0].empty(), "entry 0 is never used");
  for (int i = 1; i <= MoleculeCatalogue::kCapacity; ++i) {
    const std::string& entry = catalogue.entries[i];
    if (i > catalogue.count) {
      check(entry.empty(), "no entry beyond the count");
      continue;
    }
    check(entry.size() <= 12, "an entry is at most 12 characters");
    check(listing.find(entry) != std::string_view::npos, "an entry is the start of a listing line");
    checkFileName(entry);
  }
  return 0;
}
