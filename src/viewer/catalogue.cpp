// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/catalogue.h"

#include "platform/command.h"
#include "platform/failure.h"
#include "platform/machine.h"
#include "platform/text_value.h"
#include "viewer/profile.h"

namespace sphera {

void makeCatalogue(Machine& machine, MoleculeCatalogue& catalogue) {
  runCommand("DIR *.dat > TEMP.DIR");
  TextFile& file = machine.file();
  file.open("TEMP.DIR");
  readCatalogue(file, catalogue);
  file.close();
}

void readCatalogue(TextFile& file, MoleculeCatalogue& catalogue) {
  // The first line is read before the end is tested, so an empty listing
  // ends with "Input past end of file".
  do {
    const std::string line = file.readLine();
    if (line.find("DAT") == std::string::npos) continue;
    // The menu holds 20 molecules. Lines past that are passed over rather
    // than written beyond the table, so the first 20 stay choosable.
    if (catalogue.count == MoleculeCatalogue::kCapacity) continue;
    catalogue.count = wholeFrom(catalogue.count + 1L);
    catalogue.entries[catalogue.count] = line.substr(0, 12);
  } while (!file.atEnd());
}

std::string chooseMolecule(Machine& machine, const DisplayProfile& profile,
                           const MoleculeCatalogue& catalogue) {
  Console& console = machine.console();
  for (;;) {
    for (int i = 1; i <= catalogue.count; ++i) {
      console.printTwoColumns(i);
      console.print(")");
      console.printLine(catalogue.entries[i]);
    }
    console.newLine();
    console.newLine();
    console.print("CHOOSE A MOLECULE ( 1 -");
    console.printWhole(catalogue.count);
    console.print(") :");
    const std::string answer = console.readLine();
    if (profile.emptyAnswerEnds && answer.empty()) throw ProgramEnd{};
    const float choice = textValue(answer);
    if (choice < 1.0F || choice > static_cast<float>(catalogue.count)) {
      console.clearScreen();
      continue;
    }
    return compactFileName(catalogue.entries[roundWhole(choice)]);
  }
}

std::string compactFileName(const std::string& entry) {
  // The listing puts a blank between name and extension in column 9; that
  // column becomes the dot. A shorter entry has no column 9 to replace.
  if (entry.size() < 9) fail(Fault::IllegalFunctionCall, Site::FileName);
  std::string named = entry;
  named[8] = '.';
  std::string compact;
  for (char c : named) {
    if (c != ' ') compact += c;
  }
  return compact;
}

}  // namespace sphera
