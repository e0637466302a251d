// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Failures of the emulated machine.
//
// Every failed platform operation is fatal. It is raised as a `Failure`
// carrying the machine's message and the place that failed; one handler at
// the top of the program (see `runOnMachine`) turns it into the failure report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sphera {

enum class Fault {
  FileNotFound,
  PathNotFound,
  BadFileName,
  FileAlreadyOpen,
  InputPastEnd,
  Overflow,
  DivisionByZero,
  IllegalFunctionCall,
  OutOfMemory,
  Break,
};

// The operation that failed. The value is printed as the report's address,
// segment:offset, so each operation keeps one stable address.
enum class Site : std::uint32_t {
  StoreReal = 0x1000'0010,
  RoundWhole = 0x1000'0020,
  Divide = 0x1000'0030,
  WholeArithmetic = 0x1000'0040,
  TextValue = 0x1000'0050,

  SetMode = 0x2000'0010,
  MoveCursor = 0x2000'0020,
  Ellipse = 0x2000'0030,
  CaptureBlock = 0x2000'0040,
  PasteBlock = 0x2000'0050,
  SetPixel = 0x2000'0060,
  FloodFill = 0x2000'0070,
  BoxOutline = 0x2000'0080,

  LineInput = 0x3000'0010,

  OpenFile = 0x4000'0010,
  ReadLine = 0x4000'0020,
  ReadNumber = 0x4000'0030,

  RunCommand = 0x5000'0010,
  DirCommand = 0x5000'0020,
  WriteListing = 0x5000'0030,

  Program = 0x6000'0010,  // the program itself: out of memory
  MoleculeCapacity = 0x6000'0020,
  FileName = 0x6000'0030,
};

std::string_view faultMessage(Fault fault);

// "XXXX:XXXX", upper-case hexadecimal.
std::string siteAddress(Site site);

class Failure : public std::runtime_error {
 public:
  Failure(Fault fault, Site site);
  // A failure whose message is the viewer's own rather than one of the machine's.
  Failure(const std::string& message, Site site);

  Site site() const { return site_; }

 private:
  Site site_;
};

[[noreturn]] void fail(Fault fault, Site site);

// Thrown to end the program normally: an empty menu answer, a closed window,
// or a headless key script that has run out.
struct ProgramEnd {};

}  // namespace sphera
