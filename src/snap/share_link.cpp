// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "snap/share_link.h"

#include <zlib.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

#include "mol2dat/conversion.h"
#include "mol2dat/converter.h"
#include "snap/snap_viewing.h"

namespace sphera::snap {
namespace {

// Capitals only: a name such as "caffeine.dat" is refused, not turned into capitals.
bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '~';
}

bool isShareableName(std::string_view name) {
  constexpr std::string_view kExtension = ".DAT";
  if (!name.ends_with(kExtension)) return false;
  // The extension has matched by here, so the subtraction cannot wrap; ".DAT" alone leaves an
  // empty base and is refused.
  const std::string_view base = name.substr(0, name.size() - kExtension.size());
  if (base.empty() || base.size() > 8) return false;
  for (const char c : base) {
    if (!isNameCharacter(c)) return false;
  }
  return true;
}

// Tells only which characters may stand in the tilt, not their order, so an empty answer passes
// too. D and d are let through as Fortran's exponent letters.
bool isTiltCharacter(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '.' || c == 'E' ||
         c == 'e' || c == 'D' || c == 'd';
}

// [+-] digits [. digits] [E|D [+-] digits], with digits on one side of the
// point at least.
bool isNumber(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  // Digits before and after the point are added up, so "5." and ".5" pass while "+" and "." are
  // refused.
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  // Whatever the grammar did not use up makes it no number: "1.2.3" stops at its second point.
  return i == text.size();
}

// Five numbers parted by blanks or by one comma with blanks around it, with
// blanks before and after.
bool isRecord(std::string_view line) {
  int numbers = 0;
  std::size_t i = 0;
  const auto blanks = [&] {
    while (i < line.size() && line[i] == ' ') ++i;
  };
  blanks();
  while (i < line.size()) {
    std::size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
    // A comma at the start of the line, or a second one in a row, gives an empty piece here, which
    // is no number. A tab is not a blank and stays in the piece, which fails likewise.
    if (!isNumber(line.substr(i, end - i))) return false;
    ++numbers;
    i = end;
    blanks();
    if (i < line.size() && line[i] == ',') {
      ++i;
      blanks();
      // After a last comma the loop would end without looking for the number it promises, so
      // "1,2,3,4,5," has to be refused here.
      if (i == line.size()) return false;
    }
  }
  return numbers == 5;
}

std::string moleculeProblem(std::string_view bytes) {
  // The size counts all the bytes given, those after a Ctrl-Z included, since all of them go into
  // the link.
  if (bytes.size() > kLargestSharedMolecule) {
    return "the molecule file is larger than " + std::to_string(kLargestSharedMolecule) + " bytes";
  }
  // Ctrl-Z ends the data wherever it stands, as the viewer reads it.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  int records = 0;
  int lineNumber = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(at, end - at);
    at = end;
    // CR LF, a lone CR and a lone LF each end one line. An end after the last record opens no new
    // line, but an empty line elsewhere counts as a record without numbers and is refused.
    if (at < bytes.size() && bytes[at] == '\r') ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
    ++lineNumber;
    if (!isRecord(line)) {
      return "line " + std::to_string(lineNumber) + " of the molecule is not five numbers";
    }
    ++records;
  }
  if (records == 0) return "the molecule file holds no atoms";
  if (records > mol2dat::kMaxAtoms) {
    return "the molecule has more than " + std::to_string(mol2dat::kMaxAtoms) + " atoms";
  }
  return "";
}

// Three bytes become four characters; one byte left over becomes two and two become three, with no
// "=". The single byte 0xFF gives the digits 63 and 48, "_w".
std::string base64url(const std::vector<unsigned char>& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string text;
  std::size_t i = 0;
  // Written as i + 2 < size, as size() - 2 would wrap for fewer than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned group = (bytes[i] << 16U) | (bytes[i + 1] << 8U) | bytes[i + 2];
    for (const unsigned shift : {18U, 12U, 6U, 0U}) text += kDigits[(group >> shift) & 63U];
  }
  if (i + 1 == bytes.size()) {
    const unsigned group = bytes[i] << 16U;
    text += kDigits[(group >> 18U) & 63U];
    text += kDigits[(group >> 12U) & 63U];
  } else if (i + 2 == bytes.size()) {
    const unsigned group = (bytes[i] << 16U) | (bytes[i + 1] << 8U);
    for (const unsigned shift : {18U, 12U, 6U}) text += kDigits[(group >> shift) & 63U];
  }
  return text;
}

std::vector<unsigned char> compressed(std::string_view bytes) {
  // compressBound gives room for the worst case; compress2 then puts the true length in size, and
  // the buffer is cut to it.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<unsigned char> out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) {
    throw SnapFailure("cannot compress the molecule");
  }
  out.resize(size);
  return out;
}

std::string percentEncoded(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Unsigned, because isalnum is undefined for a negative char and the shift below must give an
    // index from 0 to 15. A "+" (0x2B) becomes "%2B".
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[u >> 4U];
      out += kHex[u & 15U];
    }
  }
  return out;
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that did not open throws here. An empty one only marks the string stream as failed, and
  // comes back as empty text that moleculeProblem refuses.
  if (!in && !in.eof()) throw SnapFailure("cannot read");
  return bytes.str();
}

bool isDatPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dat";
}

}  // namespace

std::string sharedViewProblem(const SharedView& view) {
  if (view.program != 4 && view.program != 16) return "the program must be 4 or 16";
  if (!isShareableName(view.name)) {
    return "the molecule's name " + view.name +
           " is not NAME.DAT with up to eight letters, digits, _, - or ~";
  }
  if (view.tilt.size() > kLongestSharedTilt) return "the tilt answer is too long";
  for (const char c : view.tilt) {
    if (!isTiltCharacter(c)) return "the tilt answer holds more than a number";
  }
  return moleculeProblem(view.molecule);
}

std::string shareLink(std::string_view base, const SharedView& view) {
  const std::string problem = sharedViewProblem(view);
  if (!problem.empty()) throw SnapFailure(problem);
  std::string fragment =
      "sphera=1&program=" + std::to_string(view.program) + "&name=" + percentEncoded(view.name) +
      "&tilt=" + percentEncoded(view.tilt) + "&molecule=" + base64url(compressed(view.molecule));
  // Checked apart from the molecule's own limit, since base64 adds a third: 48 KiB of compressed
  // data already fills the 65536 characters before the other fields are counted.
  if (fragment.size() > kLongestShareFragment) {
    throw SnapFailure("the link would be longer than the page takes (" +
                      std::to_string(kLongestShareFragment) + " characters after the #)");
  }
  return std::string(base) + "#" + fragment;
}

// options.link must be set, as it is read without a test.
int printShareLink(const SnapOptions& options, std::ostream& out, std::ostream& err) {
  try {
    SharedView view;
    view.program = options.program;
    view.tilt = options.theta;
    // Named as the viewer's menu would show the file sphera-snap draws.
    view.name = mol2dat::dosOutputName(options.input);
    if (view.name.empty()) view.name = "MOLECULE.DAT";
    // A .DAT file goes into the link byte for byte; any other input is converted first, and both
    // then pass the same checks in shareLink.
    if (isDatPath(options.input)) {
      view.molecule = readWhole(options.input);
    } else {
      mol2dat::Options conversion;
      conversion.input = options.input;
      view.molecule = mol2dat::convertMolecule(conversion).datBytes;
    }
    // The link is complete before the first byte goes out, so a refused view leaves nothing on the
    // output.
    out << shareLink(*options.link, view) << "\n";
    // Buffered output can fail as late as the flush, so the stream is tested only after it.
    out.flush();
    if (!out) {
      err << "sphera-snap: cannot write the link\n";
      return 1;
    }
    return 0;
  } catch (const SnapFailure& failure) {
    err << "sphera-snap: " << options.input << ": " << failure.what() << "\n";
  } catch (const mol2dat::ConversionError& error) {
    err << "sphera-snap: " << error.what() << "\n";
  }
  return 1;
}

}  // namespace sphera::snap
