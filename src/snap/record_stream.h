// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A file of the converter's built-in formats read one molecule at a time:
// the records of an SD file, the frames of an XYZ trajectory, the models of
// a PDB file. Only the molecule being read is held, so a library of any
// size goes through in the memory of its largest record.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>

#include "mol2dat/readers.h"
#include "mol2dat/structure.h"

namespace sphera::snap {

class RecordStream {
 public:
  // Throws mol2dat::ConversionError when the file cannot be opened.
  RecordStream(const std::string& path, mol2dat::InputFormat format);

  // Hands each molecule to `sink` with its number, read by the converter's
  // own reader, its atoms' lines and its errors numbered as in the whole
  // file. Throws mol2dat::ConversionError at a molecule that cannot be read
  // (those after it are not read).
  void readEach(const mol2dat::StructureSink& sink);

 private:
  // The next line, without its end, into `line`; false at the end of the
  // file. A line past the size limit is refused.
  bool nextLine(std::string& line);
  // The text of the next molecule and the number of its first line; false
  // when there is none.
  bool nextRecord(std::string& text, std::size_t& firstLine, int number);
  void add(std::string& text, const std::string& line);

  std::string path_;
  mol2dat::InputFormat format_;
  std::ifstream in_;
  std::size_t linesRead_ = 0;
  bool held_ = false;  // a line read ahead, the start of the next record
  std::string heldLine_;
  bool ended_ = false;  // what follows is no molecule
};

}  // namespace sphera::snap
