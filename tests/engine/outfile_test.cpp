// The output file through the whole run: which runs keep it, the policy for
// a file that exists and the question about it, NUL and the device names,
// the report lines it receives and its closing line, and a file that cannot
// be written.
#include <gtest/gtest.h>

#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

constexpr uint32_t A = kArchive, R = kReadOnly, H = kHidden, S = kSystem;

const char kOut[] = "C:\\OUT.TXT";
const char kOld[] = "old line\r\n";

const std::vector<std::string> kReport = {"Attributi  ---  Nomi dei files (C:\\DATA\\*.TXT)",
                                          field(A) + "    A.TXT", field(R | H | S) + "    B.TXT",
                                          "*** File trovati: 2"};

// The report and the closing line, as the file holds them.
std::string reported() { return file_lines(joined({kReport, {kFine, ""}})); }

// The question about an existing file and its answer.
std::vector<std::string> asked(const std::string& answer) {
  return {"", "Il file di output esiste già", "Sovrascrivi, Accoda, Esci ?  [S,A,E] " + answer};
}

class OutputFile : public EngineTest {
 protected:
  void populate() override {
    fake::add_file("C:\\DATA\\A.TXT", A);
    fake::add_file("C:\\DATA\\B.TXT", R | H | S);
  }
};

TEST_F(OutputFile, TheReportGoesToTheFileAndEndsWithTheClosingLine) {
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
  } cases[] = {
      {{"+C:\\OUT.TXT"}, {}},
      {{"+c:\\out.txt", "/V"}, joined({kReport, {kFine, ""}})},
      // No pause when an output file is named: no key is needed.
      {{"+C:\\OUT.TXT", "/P"}, {}},
  };
  for (const auto& c : cases) {
    start();
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("C:\\DATA\\*.TXT");
    EXPECT_EQ(run(parameters), 0) << command_line(parameters) << shown();
    EXPECT_EQ(screen(), c.screen) << command_line(parameters);
    EXPECT_EQ(fake::content(kOut), reported()) << command_line(parameters);
    EXPECT_EQ(fake::open_files(), 0) << command_line(parameters);
  }
}

// A file that exists, by the policy: appended to, emptied, refused, or asked
// about; a new file is created whatever the policy.
TEST_F(OutputFile, AnExistingFileByThePolicy) {
  const struct {
    const char* policy;
    bool exists;
    int exit;
    std::string content;
    std::vector<std::string> screen;
  } cases[] = {
      {"/AA", true, 0, kOld + reported(), {}},
      {"/AS", true, 0, reported(), {}},
      {"/AE", true, 1, kOld, {"Il file di output esiste già: C:\\OUT.TXT"}},
      {"/AC", true, 1, kOld, joined({asked("\x1b"), {kInterrupted}})},
      {"/AA", false, 0, reported(), {}},
      {"/AS", false, 0, reported(), {}},
      {"/AE", false, 0, reported(), {}},
      {"/AC", false, 0, reported(), {}},
  };
  for (const auto& c : cases) {
    start();
    if (c.exists) fake::add_file(kOut, A, kOld);
    std::vector<std::string> parameters = {"+C:\\OUT.TXT", c.policy, "C:\\DATA\\*.TXT"};
    EXPECT_EQ(run(parameters), c.exit) << command_line(parameters) << shown();
    EXPECT_EQ(fake::content(kOut), c.content) << command_line(parameters);
    EXPECT_EQ(screen(), c.screen) << command_line(parameters);
  }
}

// The question: letters in either case; a key without a character counts by
// its extended code (Delete is S, F7 is A, F1 nothing); E and Esc stop the
// run and leave the file as it was.
TEST_F(OutputFile, TheQuestionAboutAnExistingFile) {
  const struct {
    std::vector<uint8_t> function_keys;  // pressed before the keys
    const char* keys;
    const char* answer;
    int exit;
    std::string content;
  } cases[] = {
      {{}, "a", "A", 0, kOld + reported()},
      {{}, "S", "S", 0, reported()},
      {{}, "xq\ra", "A", 0, kOld + reported()},
      {{59, 72}, "s", "S", 0, reported()},
      {{83}, "", "S", 0, reported()},
      {{65}, "", "A", 0, kOld + reported()},
      {{}, "e", "E", 1, kOld},
      {{}, "\x1b", "\x1b", 1, kOld},
  };
  for (const auto& c : cases) {
    start();
    fake::add_file(kOut, A, kOld);
    for (uint8_t key : c.function_keys) fake::function_key(key);
    fake::keys(c.keys);
    EXPECT_EQ(run({"+C:\\OUT.TXT", "C:\\DATA\\*.TXT"}), c.exit) << c.keys << shown();
    std::vector<std::string> expected = asked(c.answer);
    if (c.exit == 1) expected.push_back(kInterrupted);
    EXPECT_EQ(screen(), expected) << c.keys;
    EXPECT_EQ(fake::content(kOut), c.content) << c.keys;
    EXPECT_EQ(fake::keys_left(), 0u) << c.keys;
  }
}

// NUL throws every report line away and opens nothing; a device name is
// error 8 before anything is opened.
TEST_F(OutputFile, NulAndTheReservedNames) {
  const struct {
    std::vector<std::string> parameters;
    int exit;
    std::vector<std::string> screen;
  } cases[] = {
      {{"+NUL"}, 0, {}},
      {{"+nul", "/V"}, 0, {}},
      {{"+C:\\DATA\\NUL"}, 0, {}},
      {{"+CON"}, 1, {"Nome di file riservato: CON"}},
      {{"+prn"}, 1, {"Nome di file riservato: PRN"}},
      {{"+C:\\DIR\\COM1.TXT"}, 1, {"Nome di file riservato: C:\\DIR\\COM1.TXT"}},
      {{"+LPT9"}, 1, {"Nome di file riservato: LPT9"}},
  };
  for (const auto& c : cases) {
    start();
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("C:\\DATA\\*.TXT");
    EXPECT_EQ(run(parameters), c.exit) << command_line(parameters) << shown();
    EXPECT_EQ(screen(), c.screen) << command_line(parameters);
    EXPECT_TRUE(fake::changes().empty()) << command_line(parameters);
    EXPECT_EQ(fake::calls(fake::Service::kOpenOrCreate), 0) << command_line(parameters);
  }
}

// A change run keeps its output file only with both /Y and /I: otherwise the
// report goes to the screen and no file is made.
TEST_F(OutputFile, AChangeRunKeepsItOnlyWithYAndI) {
  const std::vector<std::string> change = {"Attributi vecchi/nuovi  ---  Nomi dei files (C:\\DATA\\*.TXT)",
                                           arrow(A, A | R) + "   Modifica di C:\\DATA\\A.TXT", "",
                                           "*** File processati: 1 su 2 ,saltati 1  ,accessi negati 0"};
  const struct {
    std::vector<std::string> parameters;
    bool kept;
  } cases[] = {
      {{"+R", "/Y", "/I", "+C:\\OUT.TXT"}, true},
      {{"+R", "/Y", "+C:\\OUT.TXT"}, false},
      {{"+R", "/Y", "/I", "/-I", "+C:\\OUT.TXT"}, false},
  };
  for (const auto& c : cases) {
    start();
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("C:\\DATA\\*.TXT");
    EXPECT_EQ(run(parameters), 0) << command_line(parameters) << shown();
    EXPECT_EQ(fake::exists(kOut), c.kept) << command_line(parameters);
    EXPECT_EQ(fake::content(kOut), c.kept ? file_lines(joined({change, {kFine, ""}})) : "")
        << command_line(parameters);
    EXPECT_EQ(screen(), c.kept ? std::vector<std::string>() : change) << command_line(parameters);
    EXPECT_EQ(changes("SETFATTR"), (std::vector<std::string>{"SETFATTR_FOUND C:\\DATA\\A.TXT 33"}));
  }
}

// A run that finds nothing writes no closing line.
TEST_F(OutputFile, NothingFoundWritesNoClosingLine) {
  EXPECT_EQ(run({"+C:\\OUT.TXT", "C:\\DATA\\*.DOC"}), 1);
  EXPECT_EQ(screen(), (std::vector<std::string>{"Files non trovati"}));
  EXPECT_TRUE(fake::exists(kOut));
  EXPECT_EQ(fake::content(kOut), "");
}

// A file that cannot be written is error 4, at the first report line when it
// could not be opened, else when a write fails; the lines written before
// stay, without the closing line.
TEST_F(OutputFile, AFileThatCannotBeWrittenIsError4) {
  const std::string error4 = "Errore in scrittura del file di output: C:\\OUT.TXT";
  constexpr int kNone = -1;
  const struct {
    const char* what;
    int existing;  // the attributes of an existing file, appended to
    int full_after_lines;
    std::vector<fake::Fault> faults;
    std::string content;
  } cases[] = {
      {"full after 2 lines", kNone, 2, {}, file_lines({kReport[0], kReport[1]})},
      {"full after 4 lines", kNone, 4, {}, file_lines(kReport)},
      {"full at once", kNone, 0, {}, ""},
      {"every write fails", kNone, kNone, {{fake::Service::kWrite, kOut, 0, kDiskFull}}, ""},
      {"cannot be made", kNone, kNone, {{fake::Service::kOpenOrCreate, kOut, 0, kAccessDenied}}, ""},
      {"read-only", R, kNone, {}, kOld},
      // An existing file whose end cannot be found is not written at its start.
      {"its end cannot be reached", A, kNone, {{fake::Service::kSeek, kOut, 0, kFailed}}, kOld},
      {"its size cannot be read", A, kNone, {{fake::Service::kSize, kOut, 0, kFailed}}, kOld},
  };
  for (const auto& c : cases) {
    start();
    if (c.existing != kNone) fake::add_file(kOut, static_cast<uint32_t>(c.existing), kOld);
    if (c.full_after_lines != kNone) fake::fill_disk_after_lines(kOut, c.full_after_lines);
    for (const fake::Fault& f : c.faults) fake::inject(f);
    EXPECT_EQ(run({"+C:\\OUT.TXT", "/AA", "C:\\DATA\\*.TXT"}), 1) << c.what << shown();
    EXPECT_EQ(screen(), (std::vector<std::string>{error4})) << c.what;
    EXPECT_EQ(fake::content(kOut), c.content) << c.what;
    EXPECT_EQ(fake::open_files(), 0) << c.what;
  }
}

// An error after report lines were written leaves them in the file, closed.
TEST_F(OutputFile, AnErrorKeepsTheLinesWrittenBefore) {
  fake::type_ahead("\x1b", 1);  // seen at B.TXT, after A.TXT's line
  EXPECT_EQ(run({"+C:\\OUT.TXT", "C:\\DATA\\*.TXT"}), 1) << shown();
  EXPECT_EQ(screen(), (std::vector<std::string>{kInterrupted}));
  EXPECT_EQ(fake::content(kOut), file_lines({kReport[0], kReport[1]}));
  EXPECT_EQ(fake::open_files(), 0);
}

}  // namespace

}  // namespace zelmo
