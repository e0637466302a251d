// Short names for the files of a folder, and finding a file by one.
#include "platform/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>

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
std::string alias(std::string_view name, const std::set<std::string>& taken) {
  const std::size_t lastDot = name.rfind('.');
  std::string base = keptCharacters(name.substr(0, lastDot), std::string::npos);
  const std::string extension = lastDot == std::string_view::npos
                                    ? ""
                                    : keptCharacters(name.substr(lastDot + 1), kExtensionLength);
  if (base.empty()) base.push_back('_');
  for (unsigned long n = 1;; ++n) {
    std::string tail = "~";
    tail += std::to_string(n);
    const std::size_t keep =
        std::min(base.size(), kBaseLength - std::min(tail.size(), kBaseLength));
    std::string candidate = joined(base.substr(0, keep) + tail, extension);
    if (taken.count(candidate) == 0) return candidate;
  }
}

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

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
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!shortNames[i].empty()) continue;
    shortNames[i] = alias(names[i], taken);
    taken.insert(shortNames[i]);
  }
  return shortNames;
}

std::vector<DosFile> listDosFiles(const std::string& folder) {
  std::vector<DosFile> files;
  const std::unique_ptr<DIR, FolderCloser> stream(opendir(folder.c_str()));
  if (!stream) return files;
  const int folderFd = dirfd(stream.get());
  while (const dirent* entry = readdir(stream.get())) {
    struct stat status {};
    if (fstatat(folderFd, entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) continue;
    DosFile file;
    file.realName = entry->d_name;
    file.sizeBytes = static_cast<std::uintmax_t>(status.st_size);
    file.modified = status.st_mtime;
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

std::optional<std::string> findDosFile(std::string_view dosName, const std::string& folder) {
  const std::vector<DosFile> files = listDosFiles(folder);
  for (const DosFile& file : files) {
    if (equalsIgnoringCase(file.shortName(), dosName)) return file.realName;
  }
  const DosFile* found = nullptr;
  for (const DosFile& file : files) {
    if (!equalsIgnoringCase(file.realName, dosName)) continue;
    if (found != nullptr) return std::nullopt;  // two files differ only in case: neither is meant
    found = &file;
  }
  if (found == nullptr) return std::nullopt;
  return found->realName;
}

}  // namespace sphera
