// Snapshots of the screen: a PNG at the screen's own resolution, one file
// pixel per screen pixel, in the palette's colours, and its text rows.
#pragma once

#include <string>

namespace sphera {

class Screen;

// Written to a temporary name and renamed into place. Returns false, with a
// message on standard error, when the file cannot be written.
bool writeScreenPng(const Screen& screen, const std::string& path);
// The 25 text rows, trailing blanks dropped, LF line ends.
bool writeScreenText(const Screen& screen, const std::string& path);

}  // namespace sphera
