// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Safe, unique, stable picture names.
//
// Each name given is kept, in lower case, in the spool file: eight bytes
// for the last number given after it (below), a byte for its length, then
// the name. A slot of the table in memory is zero when free, else the top
// 24 bits of the name's hash above its place in the file plus one. A slot
// is looked for from the hash's low bits on, one after another, and a
// slot whose hash bits agree is read back from the file and compared, so
// two names whose hashes agree are still told apart: a name is taken
// exactly when it was given before, as with a set of the names themselves.
//
// A title met again is tried with "-2", "-3", ... until a name is free.
// Every one of those up to the last given after that title's name is taken
// for good (names are never given back), so the next try starts after it,
// and a library where one title comes a million times is named in a
// million steps, not half a million million. The names are those the
// plain search would give.
#include "snap/record_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace sphera::snap {

namespace {

constexpr int kPlaceBits = 40;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;
constexpr std::size_t kHeadSize = 9;  // the last number and the length

bool kept(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || c == '-' || c == '_' || c == '.');
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// FNV-1a, then mixed so that the low bits and the top bits are both good.
std::uint64_t hashOf(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325U;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3U;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9U;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebU;
  h ^= h >> 31;
  return h;
}

std::uint64_t topBits(std::uint64_t hash) { return hash >> kPlaceBits; }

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

std::optional<std::uint64_t> RecordNames::find(const std::string& lower, std::uint64_t hash) const {
  if (slots_.empty()) return std::nullopt;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = slots_[i];
    if (slot == 0) return std::nullopt;
    if (slot >> kPlaceBits != topBits(hash)) continue;
    const std::uint64_t at = (slot & kPlaceMask) - 1;
    const std::string read = names_.readAt(at, kHeadSize + lower.size());
    if (read.size() == kHeadSize + lower.size() &&
        static_cast<unsigned char>(read[kHeadSize - 1]) == lower.size() &&
        read.compare(kHeadSize, lower.size(), lower) == 0) {
      return at;
    }
  }
}

std::uint64_t RecordNames::keep(const std::string& lower, std::uint64_t hash) {
  if ((count_ + 1) * 2 > slots_.size()) grow();
  std::string bytes(kHeadSize, '\0');
  bytes[kHeadSize - 1] = static_cast<char>(lower.size());
  bytes += lower;
  const std::uint64_t at = names_.append(bytes);
  if (at + 1 > kPlaceMask) throw std::runtime_error("too many names to keep");
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = hash & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = topBits(hash) << kPlaceBits | (at + 1);
  ++count_;
  return at;
}

void RecordNames::grow() {
  std::vector<std::uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  old.swap(slots_);  // old now holds the slots before
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t slot : old) {
    if (slot == 0) continue;
    // The low bits of the hash, which chose the slot, are had again from
    // the name itself.
    const std::uint64_t at = (slot & kPlaceMask) - 1;
    const std::string head = names_.readAt(at, kHeadSize);
    const auto length = static_cast<unsigned char>(head.at(kHeadSize - 1));
    const std::uint64_t hash = hashOf(names_.readAt(at + kHeadSize, length));
    std::size_t i = hash & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

std::uint64_t RecordNames::lastSuffix(std::uint64_t at) const {
  std::uint64_t last = 0;
  std::memcpy(&last, names_.readAt(at, sizeof last).data(), sizeof last);
  return last;
}

std::string RecordNames::take(std::string_view title, std::string_view fallback) {
  std::string base = safeName(title);
  if (base.empty()) base = safeName(fallback);
  if (base.empty()) base = "molecule";
  const std::string lower = lowerCase(base);
  const std::uint64_t hash = hashOf(lower);
  const std::optional<std::uint64_t> given = find(lower, hash);
  if (!given) {
    keep(lower, hash);
    return base;
  }
  for (std::uint64_t n = std::max<std::uint64_t>(2, lastSuffix(*given) + 1);; ++n) {
    const std::string suffix = "-" + std::to_string(n);
    const std::string candidate = lower + suffix;
    const std::uint64_t candidateHash = hashOf(candidate);
    if (find(candidate, candidateHash)) continue;
    keep(candidate, candidateHash);
    std::string last(sizeof n, '\0');
    std::memcpy(last.data(), &n, sizeof n);
    names_.writeAt(*given, last);
    return base + suffix;
  }
}

}  // namespace sphera::snap
