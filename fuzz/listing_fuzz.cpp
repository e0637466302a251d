// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Files of arbitrary names listed by the built-in DIR and chosen from the
// menu: each entry's file name must open the very file it was listed for.
//
// The input is the folder's file names, separated by '/'. Each file holds its
// own number, so that what a compact name opens can be told apart.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/command.h"
#include "platform/dir_listing.h"
#include "platform/dos_names.h"
#include "platform/text.h"
#include "platform/text_file.h"
#include "viewer/catalogue.h"

namespace sphera::fuzzing {
namespace {

// The harness makes a folder with one numbered file per name taken from the input, then looks at
// it twice. A direct count through listDosFiles and matchesWildcard says how many entries the menu
// should have; the listing command, TEMP.DIR and readCatalogue supply the entries themselves. Each
// entry is then opened by its compact name, and the number read back shows which file that name
// reached.
constexpr std::size_t kMostFiles = 40;
constexpr std::size_t kLongestName = 255;

// Cuts the input at each '/' and keeps the distinct usable names in sorted order, so "b//a/b"
// gives a and b. A name's place in the result is the number its file will hold.
std::vector<std::string> namesIn(std::string_view input) {
  std::set<std::string> names;
  std::size_t start = 0;
  while (start <= input.size() && names.size() < kMostFiles) {
    std::size_t end = input.find('/', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view name = input.substr(start, end - start);
    // TEMP.DIR is left out in any letter case because the listing is redirected to that name in
    // the same folder.
    const bool usable = !name.empty() && name.size() <= kLongestName && name != "." &&
                        name != ".." && name.find('\0') == std::string_view::npos &&
                        !equalsIgnoringCase(name, "TEMP.DIR");
    if (usable) names.emplace(name);
    start = end + 1;
  }
  return {names.begin(), names.end()};
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  namespace fs = std::filesystem;
  const std::vector<std::string> names =
      namesIn(std::string_view(reinterpret_cast<const char*>(data), size));

  const ScratchFolder::Visit inScratch;
  std::error_code ignored;
  // One process runs many inputs, so files left by the previous one must go or they would be
  // listed too.
  fs::remove_all("names", ignored);
  fs::create_directory("names");
  fs::current_path("names");
  for (std::size_t i = 0; i < names.size(); ++i) {
    ScratchFolder::get().write("names/" + names[i], std::to_string(i) + "\r\n");
  }

  std::size_t listed = 0;
  for (const DosFile& file : listDosFiles(".")) listed += matchesWildcard("*.dat", file);

  ::unsetenv("COMSPEC");
  MoleculeCatalogue catalogue;
  TextFile file;
  try {
    runCommand("DIR *.dat > TEMP.DIR");
    file.open("TEMP.DIR");
    readCatalogue(file, catalogue);
  } catch (const Failure&) {
    check(false, "any folder of plain files is listed and read back");
  }
  file.close();
  check(static_cast<std::size_t>(catalogue.count) ==
            std::min<std::size_t>(listed, MoleculeCatalogue::kCapacity),
        "every molecule file is an entry, up to 20");

  std::set<std::string> opened;
  const auto numbered = [&](const std::string& line) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (line == std::to_string(i)) return true;
    }
    return false;
  };
  for (int i = 1; i <= catalogue.count; ++i) {
    const std::string name = compactFileName(catalogue.entries[i]);
    check(isShortName(name), "an entry's file name is a short name");
    try {
      file.open(name);
    } catch (const Failure&) {
      check(false, "an entry's file name opens");
    }
    // An empty file yields an empty string here instead of a read past the end, and numbered then
    // rejects it.
    const std::string number = file.atEnd() ? std::string() : file.readLine();
    file.close();
    check(numbered(number), "an entry's file name opens one of the folder's files");
    // The set refuses a number it already holds, which is how two compact names leading to one
    // file show up.
    check(opened.insert(number).second, "no two entries open the same file");
  }
  return 0;
}
