// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A mutation fuzzer of the field's library behind mol2dat: the seeds are
// files the library itself writes, in every format it both writes and
// reads, and each mutant is read as mol2dat reads it. Whatever the library
// does with it (crash, run away, refuse, read), the converter must go on,
// and a refusal must be one escaped line that names the file. The library's
// own crashes are counted, not findings: they are what the child process is
// for.
//
// Usage: library_mutation SECONDS FOLDER [SEED]
// FOLDER takes the seeds, the current input and any finding.
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>
#include <openbabel/plugin.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mol2dat/molecule.h"
#include "mol2dat/openbabel_reader.h"

namespace {

namespace fs = std::filesystem;
namespace ob = OpenBabel;

struct Seed {
  std::string code;
  std::string bytes;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The library writes `source` (read as `sourceCode`) as `code`, in a child
// of its own: some writers crash or loop on molecules they do not expect.
std::optional<std::string> written(const fs::path& source, const std::string& sourceCode,
                                   const std::string& code, const fs::path& into) {
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    alarm(20);
    // Some writers talk on standard output too.
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ob::OBConversion conversion;
    ob::OBMol mol;
    if (!conversion.SetInAndOutFormats(sourceCode.c_str(), code.c_str())) _exit(1);
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(into, std::ios::binary);
    if (!conversion.Read(&mol, &in) || !conversion.Write(&mol, &out)) _exit(1);
    out.close();
    _exit(out ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  std::string bytes = slurp(into);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

std::vector<Seed> makeSeeds(const fs::path& folder) {
  const fs::path fixtures = fs::path(SPHERA_SOURCE_DIR) / "tests/fixtures/formats";
  const std::pair<const char*, const char*> sources[] = {
      {"peptide.pdb", "pdb"}, {"formaldehyde.mol2", "mol2"}, {"three.sdf", "sdf"}};
  std::vector<std::string> entries;
  ob::OBPlugin::ListAsVector("formats", nullptr, entries);
  std::vector<Seed> seeds;
  for (const std::string& entry : entries) {
    const std::string code = entry.substr(0, entry.find(' '));
    ob::OBFormat* format = ob::OBConversion::FindFormat(code);
    if (format == nullptr || (format->Flags() & (NOTREADABLE | NOTWRITABLE)) != 0) continue;
    for (const auto& [file, sourceCode] : sources) {
      if (auto bytes = written(fixtures / file, sourceCode, code, folder / ("seed." + code)))
        seeds.push_back({code, std::move(*bytes)});
    }
  }
  return seeds;
}

std::string mutated(std::string bytes, std::mt19937_64& random) {
  static const char* const kTokens[] = {"999999999", "-1",   "0",      "1e308",    "nan", "\n", " ",
                                        "\x1b[2J",   "\xff", "$$$$\n", "M  END\n", "<",   ">"};
  const int steps = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < steps && !bytes.empty(); ++i) {
    const std::size_t at = random() % bytes.size();
    const std::size_t span = 1 + random() % std::min<std::size_t>(64, bytes.size() - at);
    switch (random() % 6) {
      case 0:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        break;
      case 1:
        bytes[at] = static_cast<char>(random() % 256);
        break;
      case 2:
        bytes.erase(at, span);
        break;
      case 3:
        bytes.insert(at, bytes.substr(at, span));
        break;
      case 4:
        bytes.insert(at, kTokens[random() % std::size(kTokens)]);
        break;
      default:
        bytes.resize(at);
        break;
    }
  }
  return bytes;
}

// A refusal is one line of printable text that starts with the file's name.
bool wellWorded(const std::string& message, const std::string& path) {
  if (!message.starts_with(path + ":")) return false;
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte >= 127) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "Usage: library_mutation SECONDS FOLDER [SEED]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const fs::path folder = argv[2];
  fs::create_directories(folder);
  std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
  // The plugins are loaded once, here, rather than in every child.
  (void)sphera::mol2dat::libraryReads("sdf");
  const std::vector<Seed> seeds = makeSeeds(folder);
  std::vector<std::string> codes;
  for (const Seed& seed : seeds)
    if (codes.empty() || codes.back() != seed.code) codes.push_back(seed.code);
  std::printf("seeds: %zu files in %zu formats\n", seeds.size(), codes.size());
  if (seeds.empty()) return 1;

  long runs = 0, read = 0, refused = 0, crashes = 0, runaways = 0, findings = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
         seconds) {
    const Seed& seed = seeds[random() % seeds.size()];
    const std::string bytes = mutated(seed.bytes, random);
    const std::string path = (folder / ("input." + seed.code)).string();
    std::ofstream(path, std::ios::binary) << bytes;
    ++runs;
    try {
      sphera::mol2dat::readWithLibrary(path, seed.code, {},
                                       [](sphera::mol2dat::Structure&&, int) {});
      ++read;
    } catch (const sphera::mol2dat::ConversionError& e) {
      const std::string message = e.what();
      ++refused;
      crashes += message.find("crashed reading it") != std::string::npos;
      runaways += message.find("did not finish") != std::string::npos;
      if (!wellWorded(message, path)) {
        ++findings;
        const fs::path finding = folder / ("finding-" + std::to_string(findings) + "." + seed.code);
        fs::copy_file(path, finding, fs::copy_options::overwrite_existing);
        std::printf("finding: %s: %s\n", finding.c_str(), message.c_str());
      }
    }
  }
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "runs: %ld in %.0f s (%.0f a second); read %ld, refused %ld, of them library crashes %ld "
      "and runaways %ld, all contained; findings %ld\n",
      runs, took, static_cast<double>(runs) / took, read, refused, crashes, runaways, findings);
  return findings == 0 ? 0 : 1;
}
