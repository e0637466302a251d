// Placeholder until this unit is built.
#include "platform/backends/headless.h"

#include "platform/failure.h"

namespace sphera {
namespace {
class NullBackend : public Backend {
 public:
  void attach(const Screen&) override {}
  void modeChanged(const Screen&) override {}
  void pumpKeys(Keyboard&, Pump) override { throw ProgramEnd{}; }
  void textOut(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), stdout); }
  void finish() override {}
};
}  // namespace
std::unique_ptr<Backend> makeScriptedBackend(std::vector<KeyScriptStep>, HeadlessOptions) {
  return std::make_unique<NullBackend>();
}
std::unique_ptr<Backend> makeTerminalBackend(int, HeadlessOptions) { return std::make_unique<NullBackend>(); }
}  // namespace sphera
