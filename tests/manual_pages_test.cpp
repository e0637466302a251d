// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page files the manual pages and --help are made from, held against
// what the programs really read and against README's copies, so that none
// of them can drift from the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "pages/mol2dat_help.h"
#include "pages/sphera_snap_help.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = SPHERA_SOURCE_DIR;

// Everything `pattern`'s first group matches in `text`.
std::set<std::string> matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// The text of section `title` of a page or of README, up to the next one.
std::string section(const std::string& text, const std::string& title, const std::string& mark) {
  const std::size_t start = text.find("\n" + mark + " " + title);
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("\n" + mark + " ", start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The options an entry of a page's OPTIONS names: "- **-h**, **--help**".
std::set<std::string> documentedOptions(const std::string& page) {
  std::set<std::string> options;
  for (const auto& term : matches(section(page, "OPTIONS", "##"), R"(\n- ([^\n]*))")) {
    options.merge(matches(term, R"(\*\*(-[-a-z0-9]+)\*\*)"));
  }
  return options;
}

// The options a parser compares its arguments with: arg == "--all".
std::set<std::string> parsedOptions(const fs::path& parser) {
  return matches(fileBytes(parser), R"(== \"(-[-a-z0-9]+)\")");
}

// The options the shared parser compares with, by either of its ways:
// arg == "--orient" or valued("--first", value).
std::set<std::string> sharedOptions(const fs::path& parser) {
  std::set<std::string> options = parsedOptions(parser);
  options.merge(matches(fileBytes(parser), R"(valued\(\"(-[-a-z0-9]+)\")"));
  return options;
}

TEST(ManualPages, ListExactlyTheOptionsTheProgramsRead) {
  // The converter's choices are read by one parser for both programs.
  const struct {
    const char* page;
    const char* parser;
    const char* sharedParser;
  } programs[] = {
      {"mol2dat.page", "src/mol2dat/converter.cpp", "src/mol2dat/atom_choices.cpp"},
      {"sphera-snap.page", "src/snap/snap_options.cpp", "src/mol2dat/atom_choices.cpp"},
      {"sphera4.page", "apps/launch.cpp", nullptr},
      {"sphera-desktop.page", "apps/sphera_desktop.cpp", nullptr},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.page);
    const std::set<std::string> documented =
        documentedOptions(fileBytes(kSource / "packaging/man" / p.page));
    EXPECT_FALSE(documented.empty());
    std::set<std::string> parsed = parsedOptions(kSource / p.parser);
    if (p.sharedParser != nullptr) parsed.merge(sharedOptions(kSource / p.sharedParser));
    // The launcher compares with strcmp.
    for (const auto& option :
         matches(fileBytes(kSource / p.parser), R"(strcmp\([^,]+, \"(-[-a-z]+)\"\))")) {
      parsed.insert(option);
    }
    EXPECT_EQ(documented, parsed);
  }
}

// Every variable the machine reads, its manual page's ENVIRONMENT and
// README's table of machine settings name the same set.
TEST(ManualPages, ListExactlyTheVariablesTheMachineReads) {
  std::set<std::string> read;
  for (const char* folder : {"src", "apps"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      for (const auto& name : matches(fileBytes(entry.path()), R"(\"(SPHERA_[A-Z_]+|COMSPEC)\")")) {
        read.insert(name);
      }
    }
  }
  const std::string page = fileBytes(kSource / "packaging/man/sphera4.page");
  EXPECT_EQ(matches(section(page, "ENVIRONMENT", "##"), R"(\n- \*\*([A-Z_]+)\*\*)"), read);
  const std::string readme = fileBytes(kSource / "README.md");
  EXPECT_EQ(matches(section(readme, "Machine settings", "##"), R"(\n\| `([A-Z_]+)` \|)"), read);
}

TEST(ManualPages, ReadmeShowsTheHelpAsTheProgramsPrintIt) {
  const std::string readme = fileBytes(kSource / "README.md");
  for (const char* help : {kMol2datHelp, kSnapHelp}) {
    EXPECT_NE(readme.find("```\n" + std::string(help) + "```\n"), std::string::npos)
        << "README lacks, as a block of its own:\n"
        << help;
  }
}

}  // namespace
}  // namespace sphera::testing
