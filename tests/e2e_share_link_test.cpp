// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap --link: the link carries the program, the tilt and the very
// bytes the page is to show, and refuses what the page would refuse. (The
// browser test opens such links on the page itself.)
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "built_features.h"
#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWaterXyz =
    "3\nwater\nO 0.000 0.000 0.117\nH 0.000 0.757 -0.469\nH 0.000 -0.757 -0.469\n";

// Binary mode keeps the carriage returns of a .DAT as they stand. A file that cannot be opened
// gives an empty string, not a failure.
std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Each character adds six bits to `group`, and a byte comes out as soon as eight are waiting;
// fewer than eight left at the end are dropped. "QQ" is 16 and 16: 16 * 64 + 16 = 1040, shifted
// right by the 4 bits left over, gives 65, "A".
std::string fromBase64url(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned group = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t value = digits.find(c);
    // `+`, `/` and the padding `=` are reported too, since the link's alphabet ends in `-` and
    // `_`. ADD_FAILURE marks the test as failed but does not leave the loop.
    if (value == std::string::npos) ADD_FAILURE() << "not base64url: " << c;
    group = (group << 6U) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((group >> static_cast<unsigned>(bits)) & 0xFFU);
    }
  }
  return out;
}

// `size` goes in as the room in the buffer, 1 MiB, and comes back as the length unpacked.
// uncompress takes a zlib stream, header and checksum included, so raw deflate data would fail
// here.
std::string inflated(const std::string& packed) {
  std::vector<unsigned char> out(1 << 20);
  uLongf size = out.size();
  EXPECT_EQ(
      uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
      Z_OK);
  return {reinterpret_cast<const char*>(out.data()), size};
}

class ShareLink : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so the tests need no check of their
  // own.
  void SetUp() override {
    if (!kSnapBuilt) GTEST_SKIP() << kWithoutSnap;
    fs::copy_file(fs::path(SPHERA_SOURCE_DIR) / "tests/fixtures/ETHANOL.DAT",
                  folder_.path() / "ETHANOL.DAT");
    std::ofstream(folder_.path() / "water.xyz") << kWaterXyz;
  }
  ProgramRun snap(const std::vector<std::string>& args) {
    return runHeadless(kSpheraSnap, folder_.path(), "", {}, args);
  }
  TempFolder folder_;
};

TEST_F(ShareLink, CarriesTheProgramTheTiltAndTheMoleculesBytes) {
  // A .DAT as it is; another molecule as the converter makes it, under the
  // name sphera-snap's menu shows.
#ifdef MOL2DAT_PATH
  const ProgramRun converted = runHeadless(MOL2DAT_PATH, folder_.path(), "", {}, {"water.xyz"});
  ASSERT_EQ(converted.status, 0) << converted.err;
#else
  GTEST_SKIP() << "built without mol2dat";
#endif
  // `start` is everything the link holds before the packed molecule. The second case shows that
  // the tilt travels as typed, not as 45, with its plus sign written as %2B.
  const struct {
    std::vector<std::string> args;
    const char* start;
    const char* dat;
  } cases[] = {
      {{"ETHANOL.DAT", "--link", "http://host/sphera/"},
       "http://host/sphera/#sphera=1&program=16&name=ETHANOL.DAT&tilt=30&molecule=",
       "ETHANOL.DAT"},
      {{"water.xyz", "--program", "4", "--theta", "+4.5e1", "--link=https://h/p?x=1"},
       "https://h/p?x=1#sphera=1&program=4&name=WATER.DAT&tilt=%2B4.5e1&molecule=",
       "WATER.DAT"},
  };
  for (const auto& c : cases) {
    const ProgramRun ran = snap(c.args);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.rfind(c.start, 0), 0U) << ran.out;
    // The cut below takes one character off the end, which is right only if that character is the
    // newline.
    ASSERT_TRUE(ran.out.ends_with("\n")) << ran.out;
    const std::string data = ran.out.substr(std::string(c.start).size(),
                                            ran.out.size() - std::string(c.start).size() - 1);
    EXPECT_EQ(inflated(fromBase64url(data)), fileBytes(folder_.path() / c.dat)) << c.args[0];
  }
}

// Status 1 stands for a molecule that cannot be used, 2 for a command line that is wrong.
TEST_F(ShareLink, RefusesWhatThePageWouldRefuseAndPrintsNothing) {
  std::ofstream(folder_.path() / "WORDS.DAT") << "hello world\r\n";
  std::ofstream(folder_.path() / "EMPTY.DAT");
  std::ofstream many(folder_.path() / "MANY.DAT");
  // Counting from 0 to 200 inclusive writes 201 atoms, one over the limit.
  for (int i = 0; i <= 200; ++i) many << "7 " << i << " 0 0 1\r\n";
  many.close();
  // The one atom after the blanks is well formed, so only the size, 70011 bytes, can be the reason
  // for refusal.
  std::ofstream(folder_.path() / "BIG.DAT") << std::string(70000, ' ') << "7 0 0 0 1\r\n";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* mentions;
  } cases[] = {
      {{"WORDS.DAT", "--link", "http://h/"}, 1, "line 1 of the molecule is not five numbers"},
      {{"EMPTY.DAT", "--link", "http://h/"}, 1, "holds no atoms"},
      {{"MANY.DAT", "--link", "http://h/"}, 1, "more than 200 atoms"},
      {{"BIG.DAT", "--link", "http://h/"}, 1, "larger than 65536 bytes"},
      {{"none.dat", "--link", "http://h/"}, 1, "cannot read"},
      {{"ETHANOL.DAT", "--link", "http://h/#view"}, 2, "--link needs the page's address"},
      {{"ETHANOL.DAT", "--link", ""}, 2, "--link needs the page's address"},
      {{"ETHANOL.DAT", "--link", "http://h/", "--sheet", "s.png"}, 2, "writes no pictures"},
  };
  for (const auto& c : cases) {
    const ProgramRun ran = snap(c.args);
    EXPECT_EQ(ran.status, c.status) << c.args[0];
    EXPECT_NE(ran.err.find(c.mentions), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out, "") << c.args[0];
  }
  EXPECT_FALSE(fs::exists(folder_.path() / "s.png"));
}

}  // namespace
}  // namespace sphera::testing
