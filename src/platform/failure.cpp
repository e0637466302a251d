// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/failure.h"

#include <cstdio>

namespace sphera {

// Turns faults and sites into the text of a failure report and throws them as `Failure`, which
// holds the message as its `what()` and keeps the site as a number until `siteAddress` is asked to
// format it.
std::string_view faultMessage(Fault fault) {
  switch (fault) {
    case Fault::FileNotFound:
      return "File not found";
    case Fault::PathNotFound:
      return "Path not found";
    case Fault::BadFileName:
      return "Bad file name";
    case Fault::FileAlreadyOpen:
      return "File already open";
    case Fault::InputPastEnd:
      return "Input past end of file";
    case Fault::Overflow:
      return "Overflow";
    case Fault::DivisionByZero:
      return "Division by zero";
    case Fault::IllegalFunctionCall:
      return "Illegal function call";
    case Fault::OutOfMemory:
      return "Out of memory";
    case Fault::Break:
      return "*Break*";
  }
  // Every enumerator returns above, so only a value cast from outside the enumeration gets here.
  return "Internal error";
}

std::string siteAddress(Site site) {
  const auto value = static_cast<std::uint32_t>(site);
  // Nine characters and the terminating null, an exact fit.
  char text[10];
  // The high half is the segment, the low half the offset: `OpenFile`, 0x40000010, gives
  // "4000:0010".
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(value >> 16),
                static_cast<unsigned>(value & 0xFFFFU));
  return text;
}

Failure::Failure(Fault fault, Site site)
    : std::runtime_error(std::string(faultMessage(fault))), site_(site) {}

Failure::Failure(const std::string& message, Site site)
    : std::runtime_error(message), site_(site) {}

void fail(Fault fault, Site site) { throw Failure(fault, site); }

}  // namespace sphera
