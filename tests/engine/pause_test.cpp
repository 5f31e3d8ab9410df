// The pause of /P: a page of 24 counted lines (fewer on a smaller screen),
// the heading printed again at the top of the next page, across directories,
// and Esc or the end of input at the pause.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

constexpr uint32_t A = kArchive, D = kDirectory;

const char kPause[] = "Premere un tasto per continuare . . .";
const char kHeading[] = "Attributi  ---  Nomi dei files (C:\\P\\*.*)";

std::string name(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "F%02d.TXT", n);
  return text;
}

std::vector<std::string> entries(int from, int to) {
  std::vector<std::string> lines;
  for (int n = from; n <= to; ++n) lines.push_back(field(A) + "    " + name(n));
  return lines;
}

class Pause : public EngineTest {
 protected:
  void populate() override {
    for (int n = 1; n <= 30; ++n) fake::add_file("C:\\P\\" + name(n), A);
  }
};

TEST_F(Pause, ThePageEndsAfter24CountedLinesAndTheNextBeginsWithTheHeading) {
  fake::keys(" ");
  EXPECT_EQ(run({"/P", "C:\\P\\*.*"}), 0) << shown();
  EXPECT_EQ(
      screen(),
      joined({{kHeading}, entries(1, 23), {kPause, kHeading}, entries(24, 30), {"*** File trovati: 30"}}));
  EXPECT_EQ(fake::keys_left(), 0u);
}

// Any key goes on, a key without a character whole; Esc, and the end of
// input, stop the run.
TEST_F(Pause, TheKeysAtThePause) {
  const struct {
    std::vector<uint8_t> function_keys;
    const char* keys;
    int exit;
  } cases[] = {{{}, "x", 0}, {{}, "\r", 0}, {{59}, "", 0}, {{83}, "", 0}, {{}, "\x1b", 1}, {{}, "", 1}};
  for (const auto& c : cases) {
    start();
    for (uint8_t key : c.function_keys) fake::function_key(key);
    fake::keys(c.keys);
    EXPECT_EQ(run({"/P", "C:\\P\\*.*"}), c.exit) << shown();
    std::vector<std::string> expected = joined({{kHeading}, entries(1, 23), {kPause}});
    if (c.exit == 0)
      expected = joined({expected, {kHeading}, entries(24, 30), {"*** File trovati: 30"}});
    else
      expected.push_back(kInterrupted);
    EXPECT_EQ(screen(), expected);
    EXPECT_EQ(fake::keys_left(), 0u);
  }
}

// Without /P, or with an output file (NUL too), there is no pause: no key
// is read.
TEST_F(Pause, NoPauseWithoutPOrWithAnOutputFile) {
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
  } cases[] = {
      {{}, joined({{kHeading}, entries(1, 30), {"*** File trovati: 30"}})},
      {{"/P", "/-P"}, joined({{kHeading}, entries(1, 30), {"*** File trovati: 30"}})},
      {{"/P", "/V", "+C:\\OUT.TXT"},
       joined({{kHeading}, entries(1, 30), {"*** File trovati: 30", kFine, ""}})},
      {{"/P", "+NUL"}, {}},
  };
  for (const auto& c : cases) {
    start();
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("C:\\P\\*.*");
    EXPECT_EQ(run(parameters), 0) << command_line(parameters) << shown();
    EXPECT_EQ(screen(), c.screen) << command_line(parameters);
  }
}

// A smaller screen holds fewer lines: the page ends one row above its last.
TEST_F(Pause, ASmallerScreenHasShorterPages) {
  fake::set_screen(80, 10);
  fake::keys("abc");
  EXPECT_EQ(run({"/P", "C:\\P\\*.*"}), 0) << shown();
  EXPECT_EQ(screen(), joined({{kHeading},
                              entries(1, 8),
                              {kPause, kHeading},
                              entries(9, 16),
                              {kPause, kHeading},
                              entries(17, 24),
                              {kPause, kHeading},
                              entries(25, 30),
                              {"*** File trovati: 30"}}));
  EXPECT_EQ(fake::keys_left(), 0u);
}

class PauseInATree : public EngineTest {};

// Lines count across the directories of a tree; the page that ends inside a
// directory goes on with that directory's heading.
TEST_F(PauseInATree, PagesRunAcrossTheDirectoriesOfATree) {
  for (int n = 1; n <= 20; ++n) fake::add_file("C:\\P\\" + name(n), A);
  fake::add_dir("C:\\P\\S");
  for (int n = 21; n <= 30; ++n) fake::add_file("C:\\P\\S\\" + name(n), A);
  fake::add_dir("C:\\TMP");
  fake::set_env("TMP", "C:\\TMP");
  fake::keys(" ");
  EXPECT_EQ(run({"/P", "/S", "C:\\P"}), 0) << shown();
  const std::string sub_heading = "Attributi  ---  Nomi dei files (C:\\P\\S\\*.*)";
  // 1 heading + 21 entries + the count: 23 lines; then the heading of S and
  // its first entry make 25, and the page ends.
  EXPECT_EQ(screen(), joined({{"Creazione del file temporaneo in corso ... fatto.", kHeading},
                              entries(1, 20),
                              {field(D) + "    S", "*** File trovati: 21", sub_heading},
                              entries(21, 21),
                              {kPause, sub_heading},
                              entries(22, 30),
                              {"*** File trovati: 10", "File trovati complessivamente: 31"}}));
}

}  // namespace

}  // namespace zelmo
