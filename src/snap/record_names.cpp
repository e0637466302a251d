// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Safe, unique, stable picture names.
#include "snap/record_names.h"

#include <cctype>

namespace sphera::snap {

namespace {

bool kept(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || c == '-' || c == '_' || c == '.');
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string safeName(std::string_view title) {
  std::string name;
  bool gap = false;
  for (const char c : title) {
    if (!kept(c)) {
      gap = true;
      continue;
    }
    if (gap && !name.empty()) name += '_';
    gap = false;
    name += c;
    if (name.size() >= kLongestName) break;
  }
  // No hidden files, and no name that ends in a dot some systems drop.
  const std::size_t first = name.find_first_not_of("._-");
  if (first == std::string::npos) return "";
  name.erase(0, first);
  name.erase(name.find_last_not_of("._-") + 1);
  return name;
}

bool RecordNames::claim(const std::string& name) { return taken_.insert(lowerCase(name)).second; }

std::string RecordNames::take(std::string_view title, std::string_view fallback) {
  std::string base = safeName(title);
  if (base.empty()) base = safeName(fallback);
  if (base.empty()) base = "molecule";
  if (claim(base)) return base;
  for (long n = 2;; ++n) {
    std::string candidate = base + "-" + std::to_string(n);
    if (claim(candidate)) return candidate;
  }
}

}  // namespace sphera::snap
