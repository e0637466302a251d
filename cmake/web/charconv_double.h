// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The WebAssembly toolchain's C++ library has std::from_chars for integers
// only. The converter reads coordinates with the floating-point overload, so
// the web build supplies it, with the same grammar (chars_format::general:
// no leading blank or '+', no hexadecimal, "inf" and "nan" taken) and the
// same results: the longest match, converted correctly rounded.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // The end of `word` (lower case) if the text at `at` spells it in any case.
  const auto spelled = [last](const char* at, const char* word) -> const char* {
    for (; *word != '\0'; ++word, ++at) {
      if (at == last || (*at | 0x20) != *word) return nullptr;
    }
    return at;
  };
  const char* end = nullptr;
  if (const char* inf = spelled(p, "inf")) {
    const char* infinity = spelled(inf, "inity");
    end = infinity != nullptr ? infinity : inf;
  } else if (const char* nan = spelled(p, "nan")) {
    end = nan;
  } else {
    const char* q = p;
    bool digits = false;
    while (q != last && isDigit(*q)) ++q, digits = true;
    if (q != last && *q == '.') {
      ++q;
      while (q != last && isDigit(*q)) ++q, digits = true;
    }
    if (!digits) return {first, errc::invalid_argument};
    if (q != last && (*q == 'e' || *q == 'E')) {
      const char* r = q + 1;
      if (r != last && (*r == '+' || *r == '-')) ++r;
      if (r != last && isDigit(*r)) {
        while (r != last && isDigit(*r)) ++r;
        q = r;
      }
    }
    end = q;
  }
  const std::string text(first, end);
  errno = 0;
  const double result = std::strtod(text.c_str(), nullptr);
  if (errno == ERANGE) return {end, errc::result_out_of_range};
  value = result;
  return {end, errc{}};
}

}  // namespace std
