// Turning atoms into the viewer's records and writing them out safely.
#include "mol2dat/dat_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "mol2dat/elements.h"

namespace sphera::mol2dat {
namespace {

void appendNumber(std::string& out, double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0000"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  out += buffer;
}

std::string systemError() { return std::strerror(errno); }

}  // namespace

std::vector<DatRecord> toRecords(std::span<const SourceAtom> atoms, const std::string& file,
                                 const ElementFallback& fallback) {
  std::vector<DatRecord> records;
  records.reserve(atoms.size());
  for (const SourceAtom& atom : atoms) {
    std::optional<Element> element = findElement(atom.element);
    if (!element && fallback) element = fallback(atom.element);
    if (!element) failAt(file, atom.line, "unknown element '" + atom.element + "'");
    for (double v : {atom.x, atom.y, atom.z})
      if (std::fabs(v) > kMaxCoordinate)
        failAt(file, atom.line, "coordinate beyond the viewer's range of +-999999");
    records.push_back({element->typeCode, atom.x, atom.y, atom.z, element->radiusAngstrom});
  }
  return records;
}

std::string formatDat(std::span<const DatRecord> records) {
  std::string out;
  for (const DatRecord& r : records) {
    out += std::to_string(r.typeCode);
    for (double v : {r.x, r.y, r.z}) {
      out += ' ';
      appendNumber(out, v, 4);
    }
    out += ' ';
    appendNumber(out, r.radius, 2);
    out += "\r\n";
  }
  return out;
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::string name = target.string();
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";
  std::string temporary = (folder / hidden).string();
  int fd = mkstemp(temporary.data());
  if (fd < 0) fail(name, "cannot create a file in '" + folder.string() + "': " + systemError());

  // The finished file gets the usual permissions, not mkstemp's private ones.
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0;
  std::size_t written = 0;
  while (ok && written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      written += static_cast<std::size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  std::string why = ok ? std::string() : systemError();
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = systemError();
  }
  if (ok && std::rename(temporary.c_str(), name.c_str()) != 0) {
    ok = false;
    why = systemError();
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    fail(name, "cannot write: " + why);
  }
}

}  // namespace sphera::mol2dat
