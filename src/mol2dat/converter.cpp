// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The mol2dat program's flow: options, read, check, write.
#include "mol2dat/converter.h"

#include <filesystem>

#include "mol2dat/atom_choices.h"
#include "mol2dat/conversion.h"
#include "mol2dat/dat_file.h"
#include "mol2dat/openbabel_reader.h"
#include "pages/mol2dat_help.h"
#include "platform/text.h"

namespace sphera::mol2dat {

// Turns the argument list into an Options value, rejects contradictory choices, then prints help,
// version or format text, or hands the options to runConversion. Parsing reports trouble by
// throwing UsageError, which runMol2dat turns into status 2, while a conversion reports back
// through its returned status. Output is flushed and tested before status 0 is returned.
const char* const kUsage = kMol2datHelp;

namespace {

// What was printed must have reached its reader: a full disk or a closed
// pipe behind standard output is a failure too.
int flushed(std::ostream& out, std::ostream& err) {
  // Buffered text may fail only when it is pushed out, so the stream is tested after the flush.
  out.flush();
  if (out) return 0;
  err << "mol2dat: cannot write to standard output\n";
  return 1;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument whatever it looks like, so "-o --all" names a file "--all".
    // Advancing i here keeps the loop from parsing the value again as an option.
    auto value = [&](const std::string& option) -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "-o" || arg == "--output") {
      options.output = value(arg);
    } else if (arg.starts_with("--output=")) {
      // The 9 is the length of "--output=". Nothing after the sign stores an empty name, which is
      // refused after the loop.
      options.output = arg.substr(9);
    } else if (arg == "--all") {
      options.all = true;
    } else if (takeAtomChoice(args, i, options)) {
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this test and falls through to be taken as an input name.
      throw UsageError("unknown option '" + arg + "'");
    } else if (options.input.empty()) {
      options.input = arg;
    } else {
      throw UsageError("more than one input file ('" + options.input + "', '" + arg + "')");
    }
  }
  // Returning before the checks lets --help work without an input file. An unknown option still
  // throws, because the whole line has been parsed by now.
  if (options.help || options.version || options.listFormats) return options;
  const bool notation = options.smiles || options.inchi;
  if (options.smiles && options.inchi)
    throw UsageError("--smiles and --inchi are one molecule each");
  if (notation && (options.all || options.index))
    throw UsageError("--smiles and --inchi give one molecule; --all and --index are for files");
  if (notation && !options.input.empty())
    throw UsageError("an input file and a molecule given by --smiles or --inchi are two inputs");
  if (!notation && options.input.empty()) throw UsageError("no input file");
  if (options.output && options.output->empty()) throw UsageError("-o needs a file name");
  if (options.all && options.output) throw UsageError("--all names its files itself; drop -o");
  if (options.all && options.index) throw UsageError("--all and --index cannot go together");
  checkAtomChoices(options);
  return options;
}

std::string dosOutputName(std::string_view inputPath) {
  // stem() drops the directories and the last extension, so "dir/water.pdb" gives "WATER.DAT".
  const std::string name = dosBase(std::filesystem::path(inputPath).stem().string());
  return name.empty() ? std::string() : name + ".DAT";
}

int runMol2dat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = parseOptions(args);
  } catch (const UsageError& e) {
    err << "mol2dat: " << shownInMessage(e.what()) << "\n" << kUsage;
    return 2;
  }
  if (options.help) {
    out << kUsage;
    return flushed(out, err);
  }
  if (options.version) {
    out << "mol2dat " << SPHERA_VERSION << "\n";
    return flushed(out, err);
  }
  if (options.listFormats) {
    out << formatList();
    return flushed(out, err);
  }
  const int status = runConversion(options, out, err);
  // A failed conversion keeps its own status; the flush can only turn a success into a 1.
  return status != 0 ? status : flushed(out, err);
}

}  // namespace sphera::mol2dat
