// Placeholder until this unit is built.
#include "platform/text_file.h"
#include "platform/failure.h"

namespace sphera {
TextFile::~TextFile() = default;
void TextFile::open(std::string_view) { fail(Fault::FileNotFound, Site::OpenFile); }
void TextFile::close() {}
std::string TextFile::readLine() { fail(Fault::InputPastEnd, Site::ReadLine); }
float TextFile::readNumber() { fail(Fault::InputPastEnd, Site::ReadNumber); }
bool TextFile::atEnd() { return true; }
}  // namespace sphera
