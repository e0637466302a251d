// Placeholder until this unit is built.
#include "viewer/molecule_file.h"
#include "platform/failure.h"

namespace sphera {
void loadMolecule(TextFile&, const std::string&, AtomTable&) { throw Failure("Not built yet", Site::Viewer); }
float atomColour(float) { throw Failure("Not built yet", Site::Viewer); }
}  // namespace sphera
