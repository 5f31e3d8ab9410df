// The listing pass on one directory, through the whole run: headings, entry
// lines, counts, masks, and what a run that finds nothing reports.
#include <gtest/gtest.h>

#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

constexpr uint32_t A = kArchive, R = kReadOnly, H = kHidden, S = kSystem, D = kDirectory;

class Listing : public EngineTest {
 protected:
  void populate() override {
    fake::add_file("C:\\DATA\\A.TXT", A);
    fake::add_file("C:\\DATA\\B.TXT", R | H | S);
    fake::add_dir("C:\\DATA\\SUB");
    fake::add_file("C:\\DATA\\C.DOC", 0);
    fake::add_dir("C:\\EMPTY");
    fake::add_dir("C:\\WORK");
    fake::add_file("C:\\WORK\\W.TXT", A);
    fake::set_current_dir("C:\\WORK");
  }
};

TEST_F(Listing, WritesAHeadingAnEntryLinePerEntryAndTheCount) {
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
  } cases[] = {
      {{"C:\\DATA\\*.*"},
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.*)", field(A) + "    A.TXT",
        field(R | H | S) + "    B.TXT", field(D) + "    SUB", field(0) + "    C.DOC", "*** File trovati: 4"}},
      {{"c:\\data\\*.txt"},
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.TXT)", field(A) + "    A.TXT",
        field(R | H | S) + "    B.TXT", "*** File trovati: 2"}},
      // Without /S a directory named as the mask is the entry in its parent.
      {{"C:\\DATA"},
       {"Attributi  ---  Nomi dei files (C:\\DATA)", field(D) + "    DATA", "*** File trovati: 1"}},
      // No mask: every entry of the current directory; a bare drive or a
      // directory with its closing "\" is completed with *.*.
      {{}, {"Attributi  ---  Nomi dei files (C:\\WORK\\*.*)", field(A) + "    W.TXT", "*** File trovati: 1"}},
      {{"C:"},
       {"Attributi  ---  Nomi dei files (C:\\WORK\\*.*)", field(A) + "    W.TXT", "*** File trovati: 1"}},
      {{"..\\DATA\\"},
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.*)", field(A) + "    A.TXT",
        field(R | H | S) + "    B.TXT", field(D) + "    SUB", field(0) + "    C.DOC", "*** File trovati: 4"}},
      {{"%TEMP%\\*.doc"},
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.DOC)", field(0) + "    C.DOC", "*** File trovati: 1"}},
  };
  for (const auto& c : cases) {
    start();
    fake::set_env("TEMP", "C:\\DATA");
    std::string line = command_line(c.parameters);
    EXPECT_EQ(run(c.parameters), 0) << line << shown();
    EXPECT_EQ(screen(), c.screen) << line;
    EXPECT_EQ(fake::open_searches(), 0) << line;
    EXPECT_TRUE(fake::changes().empty()) << line;
  }
}

// Entries come in the order of the disk; the field shows the low byte's five
// flags whatever else the word holds.
TEST_F(Listing, EntriesInTheOrderOfTheDiskWithTheirFields) {
  fake::add_file("C:\\L\\Z.TXT", A | 0x800);
  fake::add_file("C:\\L\\A.TXT", H | 0x2000);
  fake::add_dir("C:\\L\\M.TXT", R | H | S | A);
  EXPECT_EQ(run({"C:\\L\\*.TXT"}), 0);
  EXPECT_EQ(screen(),
            (std::vector<std::string>{"Attributi  ---  Nomi dei files (C:\\L\\*.TXT)", field(A) + "    Z.TXT",
                                      field(H) + "    A.TXT", " [DARHS]    M.TXT", "*** File trovati: 3"}));
}

// The heading shows the mask shortened to 40 characters: leading directory
// names give way to "...".
TEST_F(Listing, TheHeadingIsShortenedTo40Characters) {
  const struct {
    std::string directory;
    std::string shown;
  } cases[] = {
      {"C:\\ALPHA\\BETA\\GAMMA\\DELTA\\EPSILON", "C:\\ALPHA\\BETA\\GAMMA\\DELTA\\EPSILON\\*.TXT"},
      {"C:\\ALPHA\\BETA\\GAMMA\\DELTA\\EPSILON\\ZETA", "C:\\...\\GAMMA\\DELTA\\EPSILON\\ZETA\\*.TXT"},
      {"C:\\" + std::string(50, 'X'), "C:\\...\\*.TXT"},
  };
  for (const auto& c : cases) {
    start();
    fake::add_file(c.directory + "\\F.TXT", 0);
    EXPECT_EQ(run({c.directory + "\\*.TXT"}), 0) << c.directory;
    std::vector<std::string> rows = screen();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], "Attributi  ---  Nomi dei files (" + c.shown + ")") << c.directory;
  }
}

// The keyboard is polled before each entry line: Esc stops the run after the
// lines written so far; another key, both codes of a key without a
// character, is dropped.
TEST_F(Listing, TheKeyPollBeforeEachEntry) {
  const struct {
    std::string typed;
    int polls_before;
    int exit;
    std::vector<std::string> screen;
  } cases[] = {
      {"\x1b", 0, 1, {kInterrupted}},
      {"\x1b",
       1,
       1,
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.TXT)", field(A) + "    A.TXT", kInterrupted}},
      {"x",
       0,
       0,
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.TXT)", field(A) + "    A.TXT",
        field(R | H | S) + "    B.TXT", "*** File trovati: 2"}},
      {std::string("\0\x3b", 2),
       1,
       0,
       {"Attributi  ---  Nomi dei files (C:\\DATA\\*.TXT)", field(A) + "    A.TXT",
        field(R | H | S) + "    B.TXT", "*** File trovati: 2"}},
  };
  for (const auto& c : cases) {
    start();
    fake::type_ahead(c.typed, c.polls_before);
    EXPECT_EQ(run({"C:\\DATA\\*.TXT"}), c.exit) << int(c.typed[0]);
    EXPECT_EQ(screen(), c.screen) << int(c.typed[0]);
    EXPECT_EQ(fake::keys_left(), 0u);
  }
}

// Nothing to list: error 2, also for a directory holding only "." and "..".
TEST_F(Listing, NothingToListIsError2) {
  for (const char* mask :
       {"C:\\EMPTY\\*.*", "C:\\EMPTY\\", "C:\\DATA\\*.XLS", "C:\\NONE\\*.*", "C:\\DATA\\SUB\\"}) {
    start();
    EXPECT_EQ(run({mask}), 1) << mask;
    EXPECT_EQ(screen(), (std::vector<std::string>{"Files non trovati"})) << mask;
  }
}

}  // namespace

}  // namespace zelmo
