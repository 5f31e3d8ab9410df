// The tree run (/S): the top directory and then every directory below it,
// breadth-first in the order of the disk; the progress texts, the grand
// totals, and the list file: where it is made, that it is removed, and what
// a failure on it or Esc while it grows does.
#include <gtest/gtest.h>

#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

constexpr uint32_t A = kArchive, R = kReadOnly, H = kHidden, S = kSystem, D = kDirectory;

const char kProgressDone[] = "Creazione del file temporaneo in corso ... fatto.";
// Its start, as the screen shows it when nothing follows on its row.
const char kProgressAlone[] = "Creazione del file temporaneo in corso ...";
const char kListFile[] = "C:\\TMP\\ZELMO___.TMP";
const char kListError[] = "Errore nell' accedere al file temporaneo. Operazione abortita.";

std::vector<std::string> listed(const std::string& directory, const std::string& pattern,
                                const std::vector<std::string>& entries) {
  std::vector<std::string> lines = {"Attributi  ---  Nomi dei files (" + directory + pattern + ")"};
  lines.insert(lines.end(), entries.begin(), entries.end());
  lines.push_back("*** File trovati: " + std::to_string(entries.size()));
  return lines;
}

std::vector<std::string> changed(const std::string& directory, const std::vector<std::string>& entries,
                                 int skipped = 0) {
  std::vector<std::string> lines = {"Attributi vecchi/nuovi  ---  Nomi dei files (" + directory + "*.TXT)"};
  lines.insert(lines.end(), entries.begin(), entries.end());
  int done = static_cast<int>(entries.size());
  lines.push_back("");
  lines.push_back(processed(done, done + skipped, skipped));
  return lines;
}

std::string entry(uint32_t attributes, const std::string& name) { return field(attributes) + "    " + name; }

class Tree : public EngineTest {
 protected:
  void populate() override {
    fake::add_dir("C:\\TMP");
    fake::set_env("TMP", "C:\\TMP");
    fake::add_file("C:\\TOP\\A.TXT", A);
    fake::add_file("C:\\TOP\\D1\\X.TXT", A);
    fake::add_dir("C:\\TOP\\D2", S);
    fake::add_file("C:\\TOP\\D2\\Z.TXT", A | R);
    fake::add_dir("C:\\TOP\\D1\\D3", H);
    fake::add_file("C:\\TOP\\D1\\D3\\Y.TXT", A);
  }

  // The report of a listing of *.TXT over the tree, its grand total last.
  static std::vector<std::string> tree_listing() {
    return joined({listed("C:\\TOP\\", "*.TXT", {entry(A, "A.TXT")}),
                   listed("C:\\TOP\\D1\\", "*.TXT", {entry(A, "X.TXT")}),
                   listed("C:\\TOP\\D2\\", "*.TXT", {entry(A | R, "Z.TXT")}),
                   listed("C:\\TOP\\D1\\D3\\", "*.TXT", {entry(A, "Y.TXT")}),
                   {"File trovati complessivamente: 4"}});
  }

  void expect_list_file_made_and_removed(const std::string& why) {
    std::vector<std::string> made = changes("CREATE C:\\TMP\\");
    EXPECT_EQ(made, (std::vector<std::string>{std::string("CREATE ") + kListFile})) << why;
    EXPECT_EQ(changes("DELETE"), (std::vector<std::string>{std::string("DELETE ") + kListFile})) << why;
    EXPECT_FALSE(fake::exists(kListFile)) << why;
    EXPECT_EQ(fake::open_files(), 0) << why;
  }
};

// Which texts reach the screen, by the output file and /V.
TEST_F(Tree, ProgressTextsAndReportLinesByTheOutputFile) {
  const std::vector<std::string> report = tree_listing();
  const std::vector<std::string> closed = joined({report, {kFine, ""}});
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
    std::string file;  // "" for none
  } cases[] = {
      {{}, joined({{kProgressDone}, report}), ""},
      {{"/V", "+C:\\OUT.TXT"}, joined({{kProgressDone}, closed}), file_lines(closed)},
      {{"+C:\\OUT.TXT"}, {}, file_lines(closed)},
      {{"+NUL", "/V"}, {kProgressDone}, ""},
      {{"+NUL"}, {}, ""},
  };
  for (const auto& c : cases) {
    start();
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("C:\\TOP\\*.TXT");
    parameters.push_back("/S");
    EXPECT_EQ(run(parameters), 0) << command_line(parameters) << shown();
    EXPECT_EQ(screen(), c.screen) << command_line(parameters);
    EXPECT_EQ(fake::content("C:\\OUT.TXT"), c.file) << command_line(parameters);
    expect_list_file_made_and_removed(command_line(parameters));
  }
}

// The directories below come in breadth-first order, each group in the order
// of the disk, hidden and system ones included; files are never listed.
TEST_F(Tree, BreadthFirstInTheOrderOfTheDisk) {
  fake::add_dir("C:\\T\\ZZ");
  fake::add_file("C:\\T\\F.TXT", A);
  fake::add_dir("C:\\T\\AA", H | S);
  fake::add_dir("C:\\T\\ZZ\\MM");
  fake::add_dir("C:\\T\\AA\\BB");
  fake::add_file("C:\\T\\ZZ\\MM\\G.TXT", 0);
  EXPECT_EQ(run({"/S", "C:\\T"}), 0) << shown();
  std::vector<std::string> headings;
  for (const std::string& row : screen())
    if (row.starts_with("Attributi")) headings.push_back(row);
  EXPECT_EQ(headings, (std::vector<std::string>{"Attributi  ---  Nomi dei files (C:\\T\\*.*)",
                                                "Attributi  ---  Nomi dei files (C:\\T\\ZZ\\*.*)",
                                                "Attributi  ---  Nomi dei files (C:\\T\\AA\\*.*)",
                                                "Attributi  ---  Nomi dei files (C:\\T\\ZZ\\MM\\*.*)"}))
      << shown();
  EXPECT_EQ(screen().back(), "File trovati complessivamente: 6");
}

// The mask of a tree run: a directory stands for all its files and those
// below; none is the current directory; a root gets no doubled "\".
TEST_F(Tree, TheMaskOfATreeRun) {
  const struct {
    std::vector<std::string> parameters;
    std::string current;
    std::string first_heading;
    int found;
  } cases[] = {
      {{"/S", "C:\\TOP\\D1"}, "C:\\", "C:\\TOP\\D1\\*.*", 3},
      {{"/S", "c:\\top\\d1\\"}, "C:\\", "C:\\TOP\\D1\\*.*", 3},
      {{"/S"}, "C:\\TOP\\D1", "C:\\TOP\\D1\\*.*", 3},
      {{"/S", "*.TXT"}, "C:\\TOP\\D1", "C:\\TOP\\D1\\*.TXT", 2},
      {{"/S", "D3\\*.TXT"}, "C:\\TOP\\D1", "C:\\TOP\\D1\\D3\\*.TXT", 1},
      // The list file lies in C:\TMP, in this tree.
      {{"/S"}, "C:\\", "C:\\*.*", 10},
  };
  for (const auto& c : cases) {
    start();
    fake::set_current_dir(c.current);
    EXPECT_EQ(run(c.parameters), 0) << command_line(c.parameters) << shown();
    std::vector<std::string> rows = screen();
    ASSERT_GE(rows.size(), 2u) << shown();
    EXPECT_EQ(rows[1], "Attributi  ---  Nomi dei files (" + c.first_heading + ")")
        << command_line(c.parameters);
    EXPECT_EQ(rows.back(), "File trovati complessivamente: " + std::to_string(c.found))
        << command_line(c.parameters);
  }
}

// A change over the tree: a block per directory and the grand total on the
// screen alone; T at the first question holds in the later directories.
TEST_F(Tree, AChangeRunOverTheTree) {
  const std::string grand = "*** File processati complessivamente: 3 su 4 ,saltati 1  ,accessi negati 0";
  const std::vector<std::string> blocks =
      joined({changed("C:\\TOP\\", {arrow(A, A | R) + "   Modifica di C:\\TOP\\A.TXT"}),
              changed("C:\\TOP\\D1\\", {arrow(A, A | R) + "   Modifica di C:\\TOP\\D1\\X.TXT"}),
              changed("C:\\TOP\\D2\\", {}, 1),
              changed("C:\\TOP\\D1\\D3\\", {arrow(A, A | R) + "   Modifica di C:\\TOP\\D1\\D3\\Y.TXT"})});
  EXPECT_EQ(run({"+R", "/Y", "/S", "C:\\TOP\\*.TXT"}), 0) << shown();
  EXPECT_EQ(screen(), joined({{kProgressDone}, blocks, {grand}}));
  expect_list_file_made_and_removed("/Y");

  start();
  EXPECT_EQ(run({"+R", "/Y", "/I", "/S", "+NUL", "C:\\TOP\\*.TXT"}), 0) << shown();
  EXPECT_EQ(screen(), (std::vector<std::string>{grand}));

  start();
  fake::keys("t");
  EXPECT_EQ(run({"+R", "/S", "C:\\TOP\\*.TXT"}), 0) << shown();
  std::vector<std::string> rows = screen();
  ASSERT_GE(rows.size(), 3u);
  std::string text = arrow(A, A | R) + "   Modificare C:\\TOP\\A.TXT ?";
  EXPECT_EQ(rows[2], text + std::string(59 - text.size(), ' ') + " [Si,No,Tutti,Esc] T");
  EXPECT_EQ(std::vector<std::string>(rows.begin() + 3, rows.end()),
            joined({{"", "*** File processati: 1 su 1 ,saltati 0  ,accessi negati 0"},
                    std::vector<std::string>(blocks.begin() + 4, blocks.end()),
                    {grand}}));
  EXPECT_EQ(changes("SETFATTR C:\\TOP").size(), 1u) << "the entry asked about, read afresh";
  EXPECT_EQ(changes("SETFATTR_FOUND C:\\TOP").size(), 2u) << "the rest, by their search's read";
}

// A tree with no directory below runs the pass once and still totals.
TEST_F(Tree, ATopWithoutDirectoriesRunsOnePass) {
  EXPECT_EQ(run({"/S", "C:\\TOP\\D2\\*.*"}), 0) << shown();
  EXPECT_EQ(screen(), joined({{kProgressDone},
                              listed("C:\\TOP\\D2\\", "*.*", {entry(A | R, "Z.TXT")}),
                              {"File trovati complessivamente: 1"}}));
  expect_list_file_made_and_removed("no directory below");
}

// The ends of a tree run that leave no list file: nothing found, Esc while
// the list grows (polled before each record is read back), a failure to make,
// write or read the list file.
TEST_F(Tree, EveryEndRemovesTheListFile) {
  const struct {
    const char* what;
    const char* mask;
    int escape_after_polls;  // -1: no Esc
    std::vector<fake::Fault> faults;
    int exit;
    std::vector<std::string> screen;
  } cases[] = {
      {"nothing found", "C:\\TOP\\*.DOC", -1, {}, 1, {kProgressDone, "Files non trovati"}},
      {"Esc at the first poll", "C:\\TOP\\*.TXT", 0, {}, 1, {kProgressAlone, kInterrupted}},
      {"Esc at the third poll", "C:\\TOP\\*.TXT", 2, {}, 1, {kProgressAlone, kInterrupted}},
      {"the list file cannot be written",
       "C:\\TOP\\*.TXT",
       -1,
       {{fake::Service::kWriteAt, kListFile, 0, kDiskFull}},
       1,
       {kProgressAlone, kListError}},
      {"the list file cannot be read back",
       "C:\\TOP\\*.TXT",
       -1,
       {{fake::Service::kReadAt, kListFile, 0, kFailed}},
       1,
       joined({{kProgressDone}, listed("C:\\TOP\\", "*.TXT", {entry(A, "A.TXT")}), {kListError}})},
  };
  for (const auto& c : cases) {
    start();
    if (c.escape_after_polls >= 0) fake::type_ahead("\x1b", c.escape_after_polls);
    for (const fake::Fault& f : c.faults) fake::inject(f);
    EXPECT_EQ(run({"/S", c.mask}), c.exit) << c.what << "\n" << shown();
    EXPECT_EQ(screen(), c.screen) << c.what;
    expect_list_file_made_and_removed(c.what);
  }
}

// The list file holds every directory below the top, breadth-first, one
// record of 256 bytes each: the length byte 255, the path, NUL bytes. Kept
// here by a deletion that fails, which the run does not report.
TEST_F(Tree, TheListFileHoldsTheTreeBreadthFirst) {
  fake::inject({fake::Service::kCloseAndDelete, kListFile, 0, kFailed});
  EXPECT_EQ(run({"/S", "C:\\TOP\\*.TXT"}), 0) << shown();
  std::string records;
  for (const char* path : {"C:\\TOP\\D1", "C:\\TOP\\D2", "C:\\TOP\\D1\\D3"}) {
    std::string record = std::string(1, '\xff') + path;
    record.resize(256, '\0');
    records += record;
  }
  EXPECT_EQ(fake::content(kListFile), records);
  EXPECT_EQ(changes("SETFATTR"), (std::vector<std::string>{std::string("SETFATTR ") + kListFile + " 32"}));
}

// A list file that cannot be made is error 6, and nothing is deleted.
TEST_F(Tree, AListFileThatCannotBeMadeIsError6) {
  fake::inject({fake::Service::kCreateNew, kListFile, 0, kAccessDenied});
  EXPECT_EQ(run({"/S", "C:\\TOP\\*.TXT"}), 1) << shown();
  EXPECT_EQ(screen(), (std::vector<std::string>{kProgressAlone, kListError}));
  EXPECT_TRUE(fake::changes().empty());
}

// A failed count of the list file's records is the fatal stop.
TEST_F(Tree, AFailedEndTestOnTheListFileIsTheFatalStop) {
  fake::inject({fake::Service::kSize, kListFile, 0, kFailed});
  testing::internal::CaptureStdout();
  int exit = run({"/S", "C:\\TOP\\*.TXT"});
  std::string diagnostic = testing::internal::GetCapturedStdout();
  EXPECT_EQ(exit, 217) << shown();
  EXPECT_EQ(diagnostic, "Errore irrecuperabile: fine del file temporaneo non verificabile\n");
  EXPECT_FALSE(fake::exists(kListFile));
}

class ListFilePlace : public EngineTest {};

// Where the list file goes: TMP, else TEMP (made when missing), else the
// current directory; a name that is taken gives a numbered one. In the tree,
// the passes meet it like any other file.
TEST_F(ListFilePlace, WhereTheListFileGoes) {
  const struct {
    const char* tmp;  // nullptr: not set
    const char* temp;
    std::vector<std::string> taken;
    std::string made;
    std::vector<std::string> mkdirs;
  } cases[] = {
      {"C:\\TMP", nullptr, {}, "C:\\TMP\\ZELMO___.TMP", {}},
      {"C:\\TMP\\", nullptr, {}, "C:\\TMP\\ZELMO___.TMP", {}},
      {"C:\\TMP", nullptr, {"C:\\TMP\\ZELMO___.TMP"}, "C:\\TMP\\ZELMO__0.TMP", {}},
      {"C:\\TMP", nullptr, {"C:\\TMP\\ZELMO___.TMP", "C:\\TMP\\ZELMO__0.TMP"}, "C:\\TMP\\ZELMO__1.TMP", {}},
      {nullptr, "C:\\TMP", {}, "C:\\TMP\\ZELMO___.TMP", {}},
      {"C:\\NEW\\SUB", nullptr, {}, "C:\\NEW\\SUB\\ZELMO___.TMP", {"MKDIR C:\\NEW", "MKDIR C:\\NEW\\SUB"}},
      {nullptr, nullptr, {}, "C:\\WORK\\ZELMO___.TMP", {}},
  };
  for (const auto& c : cases) {
    start(fake::Flavour::kWindows);
    fake::add_file("C:\\TOP\\A.TXT", A);
    fake::add_dir("C:\\TMP");
    fake::add_dir("C:\\WORK");
    fake::set_current_dir("C:\\WORK");
    if (c.tmp != nullptr) fake::set_env("TMP", c.tmp);
    if (c.temp != nullptr) fake::set_env("TEMP", c.temp);
    for (const std::string& path : c.taken) fake::add_file(path, R | H | S, "planted");
    EXPECT_EQ(run({"/S", "C:\\TOP\\*.*"}), 0) << c.made << shown();
    EXPECT_EQ(changes("MKDIR"), c.mkdirs) << c.made;
    EXPECT_EQ(changes("CREATE"), (std::vector<std::string>{"CREATE " + c.made}));
    EXPECT_EQ(changes("DELETE"), (std::vector<std::string>{"DELETE " + c.made}));
    for (const std::string& path : c.taken) EXPECT_EQ(fake::content(path), "planted") << path;
  }
}

// A missing TMP directory is made at every start, also for the help screen.
TEST_F(ListFilePlace, AMissingTmpDirectoryIsMadeAtEveryStart) {
  fake::set_env("TMP", "C:\\MISSING");
  EXPECT_EQ(run({"/?"}), 1);
  EXPECT_EQ(fake::changes(), (std::vector<std::string>{"MKDIR C:\\MISSING"}));
}

// With the list file inside the tree (neither TMP nor TEMP), the passes meet
// it like any other file; it is gone after the run.
TEST_F(ListFilePlace, AListFileInsideTheTreeIsListedLikeAnyFile) {
  fake::add_file("C:\\TOP\\A.TXT", A);
  fake::add_dir("C:\\TOP\\D1");
  fake::set_current_dir("C:\\TOP");
  EXPECT_EQ(run({"/S"}), 0) << shown();
  EXPECT_EQ(screen(),
            joined({{kProgressDone},
                    listed("C:\\TOP\\", "*.*", {entry(A, "A.TXT"), entry(D, "D1"), entry(A, "ZELMO___.TMP")}),
                    {"File trovati complessivamente: 3"}}));
  EXPECT_FALSE(fake::exists("C:\\TOP\\ZELMO___.TMP"));
}

}  // namespace

}  // namespace zelmo
