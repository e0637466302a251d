// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A gallery folder's page (index.html: every spin in a grid, with its name,
// what was drawn and where it came from, linked to its sheet) and its list
// (gallery.tsv), from which pages over several folders are made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/picture_aspect.h"

namespace sphera::snap {

inline constexpr const char* kPageName = "index.html";
inline constexpr const char* kListName = "gallery.tsv";
inline constexpr const char* kFailuresName = "failures.txt";

struct GalleryEntry {
  std::uint64_t record = 0;  // its number among the molecules of the whole run, from 1
  std::string name;          // NAME of NAME-sheet.png and NAME-spin.gif
  std::string counts;        // what was drawn: "12 atoms", "96 residues from 1564 atoms"
  std::string source;        // the input and the record in it
};

// One folder's pictures, as a page sees them: `folder` is the way from the
// page to them ("" for its own folder, else ending in '/').
struct GalleryFolder {
  std::string folder;
  PictureSize spin;
  std::vector<GalleryEntry> entries;
  std::uint64_t failed = 0;
};

std::string galleryPage(const std::vector<GalleryFolder>& folders);

// The page in pieces, for a page written as its entries are read: the head
// over `folders` (their entries unused) showing `shown` molecules, each
// entry of a folder in turn, the end.
std::string pageHead(const std::vector<GalleryFolder>& folders, std::uint64_t shown);
std::string pageItem(const GalleryEntry& entry, const GalleryFolder& folder);
std::string pageEnd();

std::string galleryList(const GalleryFolder& folder);
// The list in pieces, as the page.
std::string listHead(const GalleryFolder& folder);
std::string listLine(const GalleryEntry& entry);
// Reads a folder's gallery.tsv; throws std::runtime_error, worded for the
// user, when it cannot.
GalleryFolder readGalleryList(const std::filesystem::path& folder);

// The source of a record as the page and failures.txt show it.
std::string recordSource(const std::string& input, int number);

}  // namespace sphera::snap
