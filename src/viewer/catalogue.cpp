// Placeholder until this unit is built.
#include "viewer/catalogue.h"
#include "platform/failure.h"

namespace sphera {
void makeCatalogue(Machine&, MoleculeCatalogue&) { throw Failure("Not built yet", Site::Viewer); }
std::string chooseMolecule(Machine&, const MoleculeCatalogue&) { throw Failure("Not built yet", Site::Viewer); }
std::string compactFileName(const std::string&) { throw Failure("Not built yet", Site::Viewer); }
}  // namespace sphera
