// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The gallery page: plain HTML and CSS that a browser shows from the folder
// itself, offline, with no script. The spins are shown at a whole multiple
// of their size without smoothing, so every pixel stays a sharp block.
#include "snap/gallery_page.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "snap/record_names.h"

namespace sphera::snap {

namespace {

// Shown about this wide, in whole multiples of the picture.
constexpr int kShownWidth = 192;

// The double quote is replaced too because the result also goes inside alt="...". A single quote
// passes through, so attributes filled from here must stay in double quotes.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Names are safe already; the folder may hold anything.
std::string linked(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    // Taken as unsigned because a byte above 0x7f could be negative as a char, which isalnum does
    // not allow and which would index outside kHex. A blank, 0x20, becomes %20; the slash is kept
    // so that a folder's path still works as one.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || std::string_view("-_./~").find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// A field of the list holds no tab or line end.
std::string field(std::string_view text) {
  std::string out(text);
  // The cast matters: where char is signed, the bytes of UTF-8 text would count as below 0x20 and
  // be blanked.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

// Gives at least one field, even for an empty line, so the caller may look at the first without
// asking. Empty fields are kept: two tabs in a row give an empty one between them.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// True only when the whole text is the number: "12x" stops early, and an empty text or a value too
// large for the type is an error. A minus sign passes for a signed type, so the caller checks the
// range.
template <typename Number>
bool parsed(const std::string& text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The %W is no CSS: pageHead puts the column width in its place and relies on finding it here.
constexpr const char* kStyle =
    "body{margin:1.5em;background:#000;color:#aaa;font:14px/1.4 monospace}"
    "h1{font-size:18px;color:#fff}a{color:#5ff}"
    "ul{list-style:none;margin:0;padding:0;display:grid;gap:16px;"
    "grid-template-columns:repeat(auto-fill,minmax(%Wpx,1fr))}"
    "li{overflow-wrap:anywhere}"
    "img{display:block;image-rendering:crisp-edges;image-rendering:pixelated}"
    "b{display:block;color:#fff}";

}  // namespace

std::string recordSource(const std::string& input, int number) {
  return input + ", molecule " + std::to_string(number);
}

// Holds pointers into the folders given instead of copies of their entries, so the folders must
// stay unchanged until the page is built.
std::string galleryPage(const std::vector<GalleryFolder>& folders) {
  // Shards of one run come back in the run's order.
  struct Shown {
    const GalleryEntry* entry;
    const GalleryFolder* folder;
  };
  std::vector<Shown> shown;
  for (const GalleryFolder& folder : folders) {
    for (const GalleryEntry& entry : folder.entries) shown.push_back({&entry, &folder});
  }
  // Shards with records 1, 3 and 2, 4 come out as 1, 2, 3, 4. Being stable, the sort leaves
  // entries with the same number, as two separate runs have, in the order the folders were given.
  std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    return a.entry->record < b.entry->record;
  });
  std::string page = pageHead(folders, shown.size());
  for (const Shown& item : shown) page += pageItem(*item.entry, *item.folder);
  return page + pageEnd();
}

// Opens the list that pageItem fills and pageEnd closes, so the three must be written in that
// order. Each folder's spin width must be at least 1, as it is divided by here.
std::string pageHead(const std::vector<GalleryFolder>& folders, std::uint64_t shown) {
  std::uint64_t failed = 0;
  int widest = 0;
  for (const GalleryFolder& folder : folders) {
    failed += folder.failed;
    // The columns are made for the widest picture of all the folders, by the same multiple that
    // pageItem uses; a change to one must be made in both.
    widest = std::max(widest, folder.spin.width * std::max(1, kShownWidth / folder.spin.width));
  }
  std::string style = kStyle;
  style.replace(style.find("%W"), 2, std::to_string(widest));

  std::ostringstream page;
  page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<title>Sphera gallery</title>\n<style>" << style << "</style>\n</head>\n<body>\n"
       << "<h1>" << shown << (shown == 1 ? " molecule" : " molecules") << "</h1>\n";
  if (failed > 0) {
    page << "<p>" << failed << " could not be drawn:";
    for (const GalleryFolder& folder : folders) {
      if (folder.failed > 0)
        page << " <a href=\"" << linked(folder.folder + kFailuresName) << "\">"
             << escaped(folder.folder + kFailuresName) << "</a>";
    }
    page << "</p>\n";
  }
  page << "<ul>\n";
  return page.str();
}

std::string pageItem(const GalleryEntry& entry, const GalleryFolder& folder) {
  // Whole division: a spin 80 wide is shown twice as large, at 160, while one 300 wide gives 0 and
  // is raised to 1, its own size.
  const int times = std::max(1, kShownWidth / folder.spin.width);
  const std::string at = linked(folder.folder + entry.name);
  std::ostringstream item;
  item << "<li><a href=\"" << at << "-sheet.png\"><img src=\"" << at << "-spin.gif\" width=\""
       << folder.spin.width * times << "\" height=\"" << folder.spin.height * times << "\" alt=\""
       << escaped(entry.name) << " turning\"></a><b>" << escaped(entry.name) << "</b>"
       << escaped(entry.counts) << "<br>" << escaped(entry.source) << "</li>\n";
  return item.str();
}

std::string pageEnd() { return "</ul>\n</body>\n</html>\n"; }

std::string galleryList(const GalleryFolder& folder) {
  std::string list = listHead(folder);
  for (const GalleryEntry& entry : folder.entries) list += listLine(entry);
  return list;
}

// The number of failures stands in the first line, so it must be final before the list is begun. A
// spin of 80 by 50 with 2 failures gives the fields "sphera-snap gallery", "80x50" and "2", which
// readGalleryList checks.
std::string listHead(const GalleryFolder& folder) {
  return "sphera-snap gallery\t" + std::to_string(folder.spin.width) + "x" +
         std::to_string(folder.spin.height) + "\t" + std::to_string(folder.failed) + "\n";
}

// Four fields in the order readGalleryList takes them; field() keeps a tab in a source from making
// a fifth.
std::string listLine(const GalleryEntry& entry) {
  return std::to_string(entry.record) + "\t" + field(entry.name) + "\t" + field(entry.counts) +
         "\t" + field(entry.source) + "\n";
}

// Leaves the result's own folder path unset: the caller fills it in, relative to where the page
// will stand.
GalleryFolder readGalleryList(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kListName;
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot read it; is this a gallery?");
  const auto bad = [&](int line) {
    return std::runtime_error(path.string() + ": line " + std::to_string(line) +
                              " is not one sphera-snap writes");
  };
  GalleryFolder read;
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> head = split(line);
  const std::size_t by = head.size() == 3 ? head[1].find('x') : std::string::npos;
  if (head[0] != "sphera-snap gallery" || by == std::string::npos ||
      !parsed(head[1].substr(0, by), read.spin.width) ||
      !parsed(head[1].substr(by + 1), read.spin.height) || read.spin.width < 1 ||
      read.spin.height < 1 || !parsed(head[2], read.failed)) {
    throw bad(1);
  }
  for (int number = 2; std::getline(in, line); ++number) {
    const std::vector<std::string> fields = split(line);
    GalleryEntry entry;
    // The count is tested first, as the other tests index the fields; a blank line fails on it. A
    // name safeName would change is refused because pageItem builds the pictures' paths from it.
    // Counts and source may be empty.
    if (fields.size() != 4 || !parsed(fields[0], entry.record) || fields[1].empty() ||
        safeName(fields[1]) != fields[1]) {
      throw bad(number);
    }
    entry.name = fields[1];
    entry.counts = fields[2];
    entry.source = fields[3];
    read.entries.push_back(std::move(entry));
  }
  return read;
}

}  // namespace sphera::snap
