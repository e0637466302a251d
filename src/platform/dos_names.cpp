// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Short names for the files of a folder, and finding a file by one.
#include "platform/dos_names.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "platform/host.h"
#include "platform/text.h"

namespace sphera {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// The characters DOS allows in a name besides letters and digits.
bool isNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool allNameCharacters(std::string_view part) {
  return std::all_of(part.begin(), part.end(), isNameCharacter);
}

// The valid characters of `part`, upper-cased; the others are dropped.
std::string keptCharacters(std::string_view part, std::size_t limit) {
  std::string kept;
  for (char c : part) {
    if (kept.size() == limit) break;
    if (isNameCharacter(c)) kept += asciiUpper(c);
  }
  return kept;
}

std::string joined(const std::string& base, const std::string& extension) {
  return extension.empty() ? base : base + "." + extension;
}

// "CAFFEINE MOLECULE.DAT" becomes "CAFFEI~N.DAT" with the first N that no
// other file holds; the base gives up characters as N grows.
//
// Names are only ever added to `taken`, so a number found taken for one stem
// (the kept base, the extension and the count of digits) stays taken: each
// stem carries on from where the last alias made from it stopped. Every
// number tried is then either the alias or passed over for good, and a folder
// of many names sharing a stem costs O(n log n) instead of O(n^2).
class AliasMaker {
 public:
  explicit AliasMaker(std::set<std::string>& taken) : taken_(taken) {}

  std::string make(std::string_view name) {
    const std::size_t lastDot = name.rfind('.');
    std::string base = keptCharacters(name.substr(0, lastDot), std::string::npos);
    const std::string extension = lastDot == std::string_view::npos
                                      ? ""
                                      : keptCharacters(name.substr(lastDot + 1), kExtensionLength);
    if (base.empty()) base.push_back('_');
    unsigned long first = 1;  // the smallest number of `digits` digits
    for (std::size_t digits = 1;; ++digits, first *= 10) {
      const std::size_t tailLength = 1 + digits;
      const std::size_t keep =
          std::min(base.size(), kBaseLength - std::min(tailLength, kBaseLength));
      const std::string stem = base.substr(0, keep) + "~";
      // '/' is in no name, so the key tells stems apart.
      std::string key = stem;
      key += '/';
      key += extension;
      key += '/';
      key += std::to_string(digits);
      unsigned long& next = next_[key];
      next = std::max(next, first);
      for (; next < first * 10; ++next) {
        std::string candidate = joined(stem + std::to_string(next), extension);
        if (taken_.count(candidate) == 0) {
          ++next;
          return candidate;
        }
      }
    }
  }

 private:
  std::set<std::string>& taken_;
  std::map<std::string, unsigned long> next_;
};

// Where the program stands: the same path and the same folder on disk, so
// that neither a folder made afresh at the old path nor another path to
// the same folder is taken for the one whose names were kept.
struct FolderIdentity {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

std::optional<FolderIdentity> currentFolder() {
  struct stat status {};
  std::error_code error;
  std::string path = std::filesystem::current_path(error).string();
  if (error || ::stat(".", &status) != 0) return std::nullopt;
  return FolderIdentity{std::move(path), status.st_dev, status.st_ino};
}

// The short names of the current folder as they were last worked out, so
// that each alias keeps standing for one file from one listing to the next.
struct KeptNames {
  FolderIdentity folder;
  std::map<std::string, std::string> realByShort;
};

std::optional<KeptNames>& keptNames() {
  static std::optional<KeptNames> kept;
  return kept;
}

// The regular file of the current folder whose real name alone matches
// `name` ignoring case; two that differ only in case are neither meant.
std::optional<std::string> onlyRealName(std::string_view name) {
  const std::optional<std::vector<host::FolderFile>> files = host::regularFiles(".");
  if (!files) return std::nullopt;
  std::optional<std::string> found;
  for (const host::FolderFile& file : *files) {
    if (!equalsIgnoringCase(file.name, name)) continue;
    if (found) return std::nullopt;
    found = file.name;
  }
  return found;
}

}  // namespace

std::string DosFile::shortName() const { return joined(base, extension); }

bool isShortName(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (base.empty() || base.size() > kBaseLength || !allNameCharacters(base)) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view extension = name.substr(dot + 1);
  return !extension.empty() && extension.size() <= kExtensionLength && allNameCharacters(extension);
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?';
  });
}

std::vector<std::string> shortNamesFor(const std::vector<std::string>& names) {
  std::vector<std::string> shortNames(names.size());
  std::set<std::string> taken;
  // Names that are valid 8.3 names keep them, first come first served, before
  // any alias is made, so an alias never takes a name a file already has.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!isShortName(names[i])) continue;
    std::string candidate = upperCase(names[i]);
    if (taken.insert(candidate).second) shortNames[i] = std::move(candidate);
  }
  AliasMaker aliases(taken);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!shortNames[i].empty()) continue;
    shortNames[i] = aliases.make(names[i]);
    taken.insert(shortNames[i]);
  }
  return shortNames;
}

std::vector<DosFile> listDosFiles(const std::string& folder) {
  std::vector<DosFile> files;
  for (host::FolderFile& found :
       host::regularFiles(folder).value_or(std::vector<host::FolderFile>{})) {
    DosFile file;
    file.realName = std::move(found.name);
    file.sizeBytes = found.sizeBytes;
    file.modified = found.modified;
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(),
            [](const DosFile& a, const DosFile& b) { return a.realName < b.realName; });
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const DosFile& file : files) names.push_back(file.realName);
  const std::vector<std::string> shortNames = shortNamesFor(names);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::size_t dot = shortNames[i].find('.');
    files[i].base = shortNames[i].substr(0, dot);
    files[i].extension = dot == std::string::npos ? "" : shortNames[i].substr(dot + 1);
  }
  return files;
}

namespace {

void keepDosNames(const std::vector<DosFile>& files) {
  std::optional<FolderIdentity> here = currentFolder();
  if (!here) {
    keptNames().reset();
    return;
  }
  KeptNames kept{std::move(*here), {}};
  for (const DosFile& file : files) kept.realByShort.emplace(file.shortName(), file.realName);
  keptNames() = std::move(kept);
}

}  // namespace

std::vector<DosFile> listCurrentFolder() {
  std::vector<DosFile> files = listDosFiles(".");
  keepDosNames(files);
  return files;
}

void forgetDosNames() { keptNames().reset(); }

std::optional<std::string> findDosFile(std::string_view dosName) {
  const std::optional<FolderIdentity> here = currentFolder();
  if (!keptNames() || !here || keptNames()->folder != *here) keepDosNames(listDosFiles("."));
  if (keptNames()) {
    const auto& table = keptNames()->realByShort;
    // A short name the folder's names were made with opens its file, or
    // nothing once that file is gone: never a file that came later.
    if (const auto kept = table.find(upperCase(dosName)); kept != table.end()) return kept->second;
  }
  return onlyRealName(dosName);
}

}  // namespace sphera
