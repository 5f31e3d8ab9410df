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

}  // namespace

}  // namespace zelmo
