// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The menu and the viewing read back from the text of real runs of the
// viewer, wrong answers included.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "test_support.h"
#include "viewer/driver.h"
#include "viewer/viewing_transcript.h"
#include "viewer_support.h"

namespace sphera {
namespace {

using testing::EachProgram;
using testing::TempFolder;
using testing::TestBackend;

std::string sample(const char* name) {
  std::ifstream in(std::string(SPHERA_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs the viewer on `keys` and tells what the transcript said, in order.
std::vector<std::string> newsOf(const DisplayProfile& profile, std::string_view keys) {
  std::vector<std::string> said;
  ViewingTranscript transcript([&](ViewingTranscript::News news, const ViewingTranscript& t) {
    std::string item;
    switch (news) {
      case ViewingTranscript::News::MenuAsked:
        item = "menu";
        for (const std::string& name : t.menu()) item += " " + name;
        break;
      case ViewingTranscript::News::ViewingBegun:
        item = "viewing " + t.viewing()->fileName + " [" + t.viewing()->tilt + "]";
        break;
      case ViewingTranscript::News::ViewingEnded:
        item = "ended";
        break;
    }
    said.push_back(item);
  });
  TestBackend backend(keys);
  {
    Machine machine(backend);
    runOnMachine(profile.moduleName, machine, [&](Machine& m) { runViewer(m, profile); });
  }
  transcript.feed(backend.printed());
  return said;
}

class ViewingTranscriptTest : public EachProgram {};

TEST_P(ViewingTranscriptTest, FollowsTheMenuTheAnswersAndTheRedo) {
  const TempFolder folder;
  folder.write("WATER.DAT", sample("WATER.DAT"));
  folder.write("ETHANOL.DAT", sample("ETHANOL.DAT"));
  // A long name is listed, and chosen, by its alias.
  folder.write("longmolecule.dat", sample("METHANE.DAT"));
  const std::string menu = "menu ETHANOL.DAT LONGMO~1.DAT WATER.DAT";
  // Out of range, then entry 2 as the viewer rounds it; an angle refused,
  // then one taken; a key in the playback brings the menu back.
  const std::vector<std::string> expected = {
      menu,    menu, "viewing LONGMO~1.DAT [abc]", "ended", "viewing LONGMO~1.DAT [ 4.5e1]",
      "ended", menu};
  EXPECT_EQ(newsOf(profile(), "9\n2.4\nabc\n 4.5e1\nx"), expected);
}

TEST_P(ViewingTranscriptTest, ABlankAngleIsAViewingAtZero) {
  const TempFolder folder;
  folder.write("WATER.DAT", sample("WATER.DAT"));
  const std::vector<std::string> expected = {"menu WATER.DAT", "viewing WATER.DAT []", "ended",
                                             "menu WATER.DAT"};
  EXPECT_EQ(newsOf(profile(), "1\n\nx"), expected);
}

SPHERA_FOR_BOTH_PROGRAMS(ViewingTranscriptTest);

TEST(ViewingTranscript, TypingTakenBackKeyByKeyIsNotTheAnswer) {
  std::vector<std::string> tilts;
  ViewingTranscript transcript([&](ViewingTranscript::News news, const ViewingTranscript& t) {
    if (news == ViewingTranscript::News::ViewingBegun) tilts.push_back(t.viewing()->tilt);
  });
  transcript.feed(" 1)WATER    DAT\n\n\nCHOOSE A MOLECULE ( 1 - 1 ) :");
  transcript.feed("1\nView angle (Theta)? ");
  for (const char* typed : {"3", "9", "\b \b", "0", "\n"}) transcript.feed(typed);
  EXPECT_EQ(tilts, std::vector<std::string>{"30"});
}

}  // namespace
}  // namespace sphera
