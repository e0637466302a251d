// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting a file into its molecules as it is read, by the same rules as the
// converter cuts a file it holds whole.
#include "snap/record_stream.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "mol2dat/converter.h"
#include "mol2dat/molecule.h"
#include "mol2dat/records.h"
#include "platform/text.h"

namespace sphera::snap {

namespace {

using mol2dat::ConversionError;
using mol2dat::InputFormat;

bool isBlank(const std::string& line) { return trimmed(line).empty(); }

}  // namespace

RecordStream::RecordStream(const std::string& path, InputFormat format)
    : path_(path), format_(format), in_(path, std::ios::binary) {
  if (!in_) {
    throw ConversionError(shownInMessage(path) + ": cannot read: " + std::strerror(errno));
  }
}

bool RecordStream::nextLine(std::string& line) {
  if (held_) {
    held_ = false;
    line = std::move(heldLine_);
    return true;
  }
  line.clear();
  std::streambuf& text = *in_.rdbuf();
  int c = text.sbumpc();
  if (c == std::char_traits<char>::eof()) return false;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = text.sbumpc()) {
    if (line.size() >= mol2dat::kMaxInputBytes) {
      throw ConversionError(shownInMessage(path_) + ":" + std::to_string(linesRead_ + 1) +
                            ": a line of more than 256 MiB");
    }
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++linesRead_;
  return true;
}

void RecordStream::add(std::string& text, const std::string& line) {
  if (text.size() + line.size() >= mol2dat::kMaxInputBytes) {
    throw ConversionError(shownInMessage(path_) + ":" + std::to_string(linesRead_) +
                          ": a molecule of more than 256 MiB");
  }
  text += line;
  text += '\n';
}

bool RecordStream::nextRecord(std::string& text, std::size_t& firstLine, int number) {
  text.clear();
  if (ended_) return false;
  std::string line;
  switch (format_) {
    case InputFormat::Mol: {
      // Up to and with the "$$$$" that ends it; an empty record after the
      // first ends the file.
      bool blank = true;
      firstLine = linesRead_ + 1;
      bool any = false;
      while (nextLine(line)) {
        any = true;
        add(text, line);
        if (line.starts_with("$$$$")) break;
        blank = blank && isBlank(line);
      }
      if (!any && number > 1) return false;
      if (blank && number > 1) {
        ended_ = true;
        return false;
      }
      return true;
    }
    case InputFormat::Xyz: {
      // A count, the comment, then that many atoms; after the first frame,
      // a line that is no count is no frame and ends the file.
      if (!nextLine(line)) {
        if (number > 1) return false;
        firstLine = 1;
        return true;  // the reader words an empty file itself
      }
      firstLine = linesRead_;
      const long count = parseWholeNumber<long>(trimmed(line)).value_or(-1);
      if (count < 0 && number > 1) {
        ended_ = true;
        return false;
      }
      add(text, line);
      for (long i = 0; i < count + 1 && nextLine(line); ++i) add(text, line);
      if (count < 0) {
        // The reader says what is wrong with the first line; nothing after
        // it is read.
        ended_ = true;
      }
      return true;
    }
    case InputFormat::Pdb: {
      // From each MODEL to its ENDMDL (or the next MODEL); a file without
      // models is one molecule.
      bool inModel = false;
      bool anyModel = number > 1;
      firstLine = linesRead_ + 1;
      while (nextLine(line)) {
        if (line.starts_with("MODEL")) {
          if (inModel) {
            heldLine_ = line;
            held_ = true;
            return true;
          }
          text.clear();
          inModel = anyModel = true;
          firstLine = linesRead_;
        }
        if (!anyModel || inModel) add(text, line);
        if (inModel && line.starts_with("ENDMDL")) return true;
      }
      ended_ = true;
      if (inModel) return true;
      return number == 1;
    }
  }
  return false;
}

void RecordStream::readEach(const mol2dat::StructureSink& sink) {
  std::string text;
  std::size_t firstLine = 1;
  for (int number = 1; nextRecord(text, firstLine, number); ++number) {
    const int offset = static_cast<int>(firstLine) - 1;
    const std::string file = shownInMessage(path_);
    int read = 0;
    try {
      mol2dat::readBuiltinRecords(text, path_, format_, [&](mol2dat::Structure&& structure, int) {
        // One molecule a text: anything else
        // the reader finds is the next's.
        if (read++ > 0) return;
        for (mol2dat::SourceAtom& atom : structure.atoms) atom.line += offset;
        sink(std::move(structure), number);
      });
    } catch (const ConversionError& error) {
      // Numbered from the molecule's first line; the file's numbering is
      // what its reader can find.
      const std::string message = error.what();
      const std::string prefix = file + ":";
      int line = 0;
      const char* digits = message.data() + prefix.size();
      const auto [end, failed] =
          message.starts_with(prefix)
              ? std::from_chars(digits, message.data() + message.size(), line)
              : std::from_chars_result{digits, std::errc::invalid_argument};
      if (offset == 0 || failed != std::errc{} || *end != ':') throw;
      throw ConversionError(prefix + std::to_string(line + offset) + end);
    }
  }
}

}  // namespace sphera::snap
