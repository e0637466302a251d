// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "apps/web.h"

#include <emscripten.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backends/common/key_script.h"
#include "backends/web/web.h"
#include "mol2dat/converter.h"
#include "platform/dos_names.h"
#include "platform/machine.h"
#include "viewer/driver.h"
#include "viewer/profile.h"

namespace sphera {

// The page puts the sample molecules and the person's own in this folder
// before the program starts.
constexpr const char* kMoleculeFolder = "/molecules";

int launchWeb() {
  const std::string program = webProgram();
  if (program != "4" && program != "16") {
    tellPage("error", "There is no program " + program + ", only 4 and 16.");
    return 2;
  }
  const DisplayProfile& profile = program == "4" ? kSphera4Profile : kSphera16Profile;
  std::vector<KeyScriptStep> script;
  try {
    script = parseKeyScript(webKeyScript());
  } catch (const KeyScriptError& error) {
    tellPage("keys-error", error.what());
    return 2;
  }
  if (chdir(kMoleculeFolder) != 0) {
    tellPage("error", "The molecule folder is missing.");
    return 2;
  }
  const std::unique_ptr<Backend> backend = makeWebBackend(std::move(script), webOptions());
  int status = 0;
  {
    Machine machine(*backend);
    status = runOnMachine(profile.moduleName, machine,
                          [&profile](Machine& m) { runViewer(m, profile); });
  }
  tellPage("ended", std::to_string(status));
  return status;
}

}  // namespace sphera

// Converts a molecule file the page has put in the file system into a .DAT
// in the molecule folder, through the converter's own command line, so its
// checks and messages are the ones mol2dat gives; with `residues`, one disc
// per residue (--residues). Returns "+NAME.DAT", a line end and what the
// converter said on success, else "-" and the converter's message.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sphera_web_convert(const char* input, int residues) {
  static std::string result;
  const std::string output = sphera::mol2dat::dosOutputName(input);
  if (output.empty()) {
    result = "-No usable file name is left from " + std::string(input);
    return result.c_str();
  }
  std::ostringstream out;
  std::ostringstream err;
  const std::string target = std::string(sphera::kMoleculeFolder) + "/" + output;
  std::vector<std::string> args{input, "-o", target};
  if (residues != 0) args.emplace_back("--residues");
  const int status = sphera::mol2dat::runMol2dat(args, out, err);
  result = status == 0 ? "+" + output + "\n" + out.str() + err.str() : "-" + err.str();
  return result.c_str();
}

// The real name of the molecule folder's file that a DOS name stands for,
// as the program's last listing named it, or "" (the page reads the file of
// the view it shares).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sphera_web_real_name(const char* dosName) {
  static std::string result;
  result = sphera::findDosFile(dosName).value_or("");
  return result.c_str();
}
