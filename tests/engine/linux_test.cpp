// The engine on a platform of Linux's kind: one root, names whose case
// matters (found in the case typed first, else in any case), a parameter
// that may be a /-path, --help, and files made in the case typed.
#include <gtest/gtest.h>

#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

constexpr uint32_t A = kArchive, H = kHidden, D = kDirectory;

class OnLinux : public EngineTest {
 protected:
  void SetUp() override { start(fake::Flavour::kLinux); }
  void populate() override {
    fake::add_file("\\home\\ana\\abc.txt", A);
    fake::add_file("\\home\\ana\\ABC.TXT", 0);
    fake::add_file("\\home\\ana\\Dati\\x.txt", A);
    fake::add_dir("\\home\\ana\\data:");
    fake::add_file("\\home\\ana\\data:\\y.txt", 0);
    fake::set_current_dir("\\home\\ana");
  }
};

// The report shows what was typed upper-cased, the current directory and
// the names as the disk has them; the disk is asked in the case typed.
TEST_F(OnLinux, NamesAreFoundInTheCaseTypedFirst) {
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
  } cases[] = {
      {{"abc.txt"},
       {"Attributi  ---  Nomi dei files (\\home\\ana\\ABC.TXT)", field(A) + "    abc.txt",
        "*** File trovati: 1"}},
      {{"ABC.TXT"},
       {"Attributi  ---  Nomi dei files (\\home\\ana\\ABC.TXT)", field(0) + "    ABC.TXT",
        "*** File trovati: 1"}},
      {{"Abc.Txt"},
       {"Attributi  ---  Nomi dei files (\\home\\ana\\ABC.TXT)", field(A) + "    abc.txt",
        "*** File trovati: 1"}},
      {{"dati\\*.TXT"},
       {"Attributi  ---  Nomi dei files (\\home\\ana\\DATI\\*.TXT)", field(A) + "    x.txt",
        "*** File trovati: 1"}},
      // A "/" that begins a path to an existing directory is that path.
      {{"/home/ana/Dati/*.txt"},
       {"Attributi  ---  Nomi dei files (\\HOME\\ANA\\DATI\\*.TXT)", field(A) + "    x.txt",
        "*** File trovati: 1"}},
      // Without drives a closing ":" is part of a name.
      {{"data:"},
       {"Attributi  ---  Nomi dei files (\\home\\ana\\DATA:)",
        field(D) + "    data:", "*** File trovati: 1"}},
  };
  for (const auto& c : cases) {
    start(fake::Flavour::kLinux);
    EXPECT_EQ(run(c.parameters), 0) << command_line(c.parameters) << shown();
    EXPECT_EQ(screen(), c.screen) << command_line(c.parameters);
  }
}

TEST_F(OnLinux, AChangeReachesTheNameTyped) {
  const struct {
    const char* mask;
    std::vector<std::string> written;
  } cases[] = {
      {"abc.txt", {"SETFATTR_FOUND \\home\\ana\\abc.txt 34"}},
      {"ABC.TXT", {"SETFATTR_FOUND \\home\\ana\\ABC.TXT 2"}},
      {"*.txt", {"SETFATTR_FOUND \\home\\ana\\abc.txt 34", "SETFATTR_FOUND \\home\\ana\\ABC.TXT 2"}},
  };
  for (const auto& c : cases) {
    start(fake::Flavour::kLinux);
    EXPECT_EQ(run({"+h", "/y", c.mask}), 0) << c.mask << shown();
    EXPECT_EQ(fake::changes(), c.written) << c.mask;
  }
  EXPECT_EQ(fake::attributes("\\home\\ana\\ABC.TXT"), H);
}

// Options written together stay options; --help is the help screen, which
// names the platform.
TEST_F(OnLinux, OptionsAndTheHelpScreen) {
  EXPECT_EQ(run({"--help"}), 1);
  std::vector<std::string> rows = screen();
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[1], "   ZELMO    [opzioni]  [ [+|-] [S|A|R|H] ]     Versione 1.20 per LINUX 64 bit");

  start(fake::Flavour::kLinux);
  EXPECT_EQ(run({"/Q"}), 1);
  EXPECT_EQ(screen(), (std::vector<std::string>{"Troppi parametri o parametro sconosciuto: /Q"}));
}

// A new output file takes the case typed; an existing one is found in
// another case when none has the case typed.
TEST_F(OnLinux, TheOutputFileKeepsTheCaseTyped) {
  EXPECT_EQ(run({"+Report.txt", "abc.txt"}), 0) << shown();
  EXPECT_EQ(changes("CREATE"), (std::vector<std::string>{"CREATE \\home\\ana\\Report.txt"}));
  EXPECT_TRUE(screen().empty());

  start(fake::Flavour::kLinux);
  fake::add_file("\\home\\ana\\OUT.LOG", 0, "old\r\n");
  EXPECT_EQ(run({"+out.log", "/AA", "abc.txt"}), 0) << shown();
  EXPECT_TRUE(changes("CREATE").empty());
  EXPECT_TRUE(fake::content("\\home\\ana\\OUT.LOG").starts_with("old\r\nAttributi"));
}

}  // namespace

}  // namespace zelmo
