// The change pass on one directory, through the whole run: the change lines
// and what is written to each entry, skipped entries, the counts, the
// confirmation question at column 60 and its answers, a refused change and
// the access question, and the key poll between entries.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

constexpr uint32_t A = kArchive, R = kReadOnly, H = kHidden, S = kSystem, D = kDirectory;

const char kHeading[] = "Attributi vecchi/nuovi  ---  Nomi dei files (C:\\DATA\\*.*)";
const char kConfirm[] = " [Si,No,Tutti,Esc] ";
const char kAccess[] = "Annulla, Riprova, Ignora, ignora Tutti ?  [A,R,I,T] ";

// The rows of a confirmation question and its answer: the bracket stands at
// column 60, on the row below when the question's text reaches it.
std::vector<std::string> asked(const std::string& text, const std::string& answer) {
  if (text.size() < 60) return {text + std::string(59 - text.size(), ' ') + kConfirm + answer};
  return {text, std::string(59, ' ') + kConfirm + answer};
}

std::string question(uint32_t old, uint32_t now, const std::string& name) {
  return arrow(old, now) + "   Modificare C:\\DATA\\" + name + " ?";
}

std::string change_line(uint32_t old, uint32_t now, const std::string& name) {
  return arrow(old, now) + "   Modifica di C:\\DATA\\" + name;
}

std::string failure_line(uint32_t old, uint32_t now, const std::string& name) {
  return arrow(old, now) + " Impossibile accedere al file C:\\DATA\\" + name;
}

class Change : public EngineTest {
 protected:
  void populate() override {
    fake::add_file("C:\\DATA\\A.TXT", A);
    fake::add_file("C:\\DATA\\B.TXT", R);
    fake::add_file("C:\\DATA\\C.TXT", A | R);
    fake::add_dir("C:\\DATA\\SUB");
  }

  // What a run over C:\DATA\*.* left: its heading and then the rows after on
  // the screen, the changes written, and no key scripted left over.
  static void expect_outcome(const std::vector<std::string>& after, const std::vector<std::string>& written) {
    EXPECT_EQ(screen(), joined({{kHeading}, after}));
    EXPECT_EQ(fake::changes(), written);
    EXPECT_EQ(fake::keys_left(), 0u);
  }
};

// With /Y every entry that needs a change gets its line and its new word;
// the others are skipped without a line. A directory shows D on both sides
// and is written without it; bits the field does not show pass through.
TEST_F(Change, WithYChangesEveryEntryThatNeedsIt) {
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> lines;
    std::vector<std::string> written;
  } cases[] = {
      {{"+R", "/Y", "C:\\DATA\\*.*"},
       {kHeading, change_line(A, A | R, "A.TXT"), change_line(D, D | R, "SUB"), "", processed(2, 4, 2)},
       {"SETFATTR_FOUND C:\\DATA\\A.TXT 33", "SETFATTR_FOUND C:\\DATA\\SUB 1"}},
      {{"-a", "+h", "/y", "c:\\data\\*.*"},
       {kHeading, change_line(A, H, "A.TXT"), change_line(R, R | H, "B.TXT"),
        change_line(A | R, R | H, "C.TXT"), change_line(D, D | H, "SUB"), "", processed(4, 4, 0)},
       {"SETFATTR_FOUND C:\\DATA\\A.TXT 2", "SETFATTR_FOUND C:\\DATA\\B.TXT 3",
        "SETFATTR_FOUND C:\\DATA\\C.TXT 3", "SETFATTR_FOUND C:\\DATA\\SUB 2"}},
      // Every entry already as requested: the heading and the count alone.
      {{"-S", "-H", "/Y", "C:\\DATA\\*.*"}, {kHeading, "", processed(0, 4, 4)}, {}},
      {{"+R", "+S", "/Y", "C:\\DATA\\C.TXT"},
       {"Attributi vecchi/nuovi  ---  Nomi dei files (C:\\DATA\\C.TXT)",
        change_line(A | R, A | R | S, "C.TXT"), "", processed(1, 1, 0)},
       {"SETFATTR_FOUND C:\\DATA\\C.TXT 37"}},
  };
  for (const auto& c : cases) {
    start();
    EXPECT_EQ(run(c.parameters), 0) << command_line(c.parameters) << shown();
    EXPECT_EQ(screen(), c.lines) << command_line(c.parameters);
    EXPECT_EQ(fake::changes(), c.written) << command_line(c.parameters);
    EXPECT_EQ(fake::open_searches(), 0) << command_line(c.parameters);
  }
}

TEST_F(Change, BitsAboveTheFieldPassThroughAndDoNotMakeAChange) {
  constexpr uint32_t kNotIndexed = 0x2000;
  fake::add_file("C:\\DATA\\N.TXT", A | kNotIndexed);
  fake::add_file("C:\\DATA\\M.TXT", kNotIndexed);
  EXPECT_EQ(run({"-A", "/Y", "C:\\DATA\\?.TXT"}), 0) << shown();
  EXPECT_EQ(changes("SETFATTR"),
            (std::vector<std::string>{"SETFATTR_FOUND C:\\DATA\\A.TXT 0", "SETFATTR_FOUND C:\\DATA\\C.TXT 1",
                                      "SETFATTR_FOUND C:\\DATA\\N.TXT 8192"}));
  EXPECT_EQ(screen().back(), processed(3, 5, 2));
  EXPECT_EQ(fake::attributes("C:\\DATA\\N.TXT"), kNotIndexed);
}

// The question's text, the bracket at column 60 (on the next row when the
// text reaches it), the answer written back, and the rows after it. The
// length comes from the directory's name, which the heading shortens.
TEST_F(Change, TheQuestionStandsAtColumn60) {
  const std::string base = arrow(A, A | R) + "   Modificare C:\\\\Q ?";  // without the directory's D...
  const struct {
    size_t length;  // of the question's text
    size_t rows;
  } cases[] = {{base.size() + 2, 1}, {58, 1}, {59, 1}, {60, 2}, {61, 2}, {79, 2}, {80, 2}};
  for (const auto& c : cases) {
    start();
    std::string directory = "C:\\" + std::string(c.length - base.size(), 'D');
    fake::add_file(directory + "\\Q", A);
    fake::keys("s");
    EXPECT_EQ(run({"+R", directory + "\\Q"}), 0) << shown();
    std::string text = arrow(A, A | R) + "   Modificare " + directory + "\\Q ?";
    ASSERT_EQ(text.size(), c.length);
    std::vector<std::string> rows = asked(text, "S");
    ASSERT_EQ(rows.size(), c.rows);
    std::string heading = directory.size() + 2 > 33 ? "C:\\...\\Q" : directory + "\\Q";
    EXPECT_EQ(screen(), joined({{"Attributi vecchi/nuovi  ---  Nomi dei files (" + heading + ")"},
                                rows,
                                {"", processed(1, 1, 0)}}))
        << "length " << c.length;
  }
}

// A question longer than a row wraps at the edge; the bracket then stands
// at column 60 of the row the text ends on.
TEST_F(Change, ALongQuestionWrapsAndTheBracketFollowsItsLastRow) {
  std::string directory = "C:\\" + std::string(60, 'L');
  fake::add_file(directory + "\\Q", A);
  fake::keys("n");
  EXPECT_EQ(run({"+R", directory + "\\Q"}), 0) << shown();
  std::string text = arrow(A, A | R) + "   Modificare " + directory + "\\Q ?";
  ASSERT_GT(text.size(), 80u);
  ASSERT_LT(text.size(), 80u + 59);
  EXPECT_EQ(screen(), (std::vector<std::string>{
                          "Attributi vecchi/nuovi  ---  Nomi dei files (C:\\...\\Q)", text.substr(0, 80),
                          text.substr(80) + std::string(59 - (text.size() - 80), ' ') + kConfirm + "N", "",
                          processed(0, 1, 0)}));
}

TEST_F(Change, AnswersToTheConfirmation) {
  const struct {
    const char* what;
    std::vector<uint8_t> function_keys;  // pressed first: no answer
    const char* keys;
    int exit;
    std::vector<std::string> after;  // the rows after the heading
    std::vector<std::string> written;
  } cases[] = {
      {"S changes",
       {},
       "ss",
       0,
       joined({asked(question(A, A | R, "A.TXT"), "S"),
               asked(question(D, D | R, "SUB"), "S"),
               {"", processed(2, 4, 2)}}),
       {"SETFATTR C:\\DATA\\A.TXT 33", "SETFATTR C:\\DATA\\SUB 1"}},
      {"N passes over",
       {},
       "Nn",
       0,
       joined({asked(question(A, A | R, "A.TXT"), "N"),
               asked(question(D, D | R, "SUB"), "N"),
               {"", processed(0, 4, 2)}}),
       {}},
      {"other keys are no answer",
       {59, 83, 75},
       "x?\rNs",
       0,
       joined({asked(question(A, A | R, "A.TXT"), "N"),
               asked(question(D, D | R, "SUB"), "S"),
               {"", processed(1, 4, 2)}}),
       {"SETFATTR C:\\DATA\\SUB 1"}},
      {"T changes the rest without asking",
       {},
       "t",
       0,
       joined(
           {asked(question(A, A | R, "A.TXT"), "T"), {change_line(D, D | R, "SUB"), "", processed(2, 4, 2)}}),
       // The entry asked about is read afresh; the rest go by their search's read.
       {"SETFATTR C:\\DATA\\A.TXT 33", "SETFATTR_FOUND C:\\DATA\\SUB 1"}},
      {"Esc stops with the count so far",
       {},
       "s\x1b",
       1,
       joined({asked(question(A, A | R, "A.TXT"), "S"),
               asked(question(D, D | R, "SUB"), "\x1b"),
               {kInterrupted, "*** File processati complessivamente: 1"}}),
       {"SETFATTR C:\\DATA\\A.TXT 33"}},
      {"no key left is Esc",
       {},
       "",
       1,
       joined({asked(question(A, A | R, "A.TXT"), "\x1b"),
               {kInterrupted, "*** File processati complessivamente: 0"}}),
       {}},
  };
  for (const auto& c : cases) {
    start();
    for (uint8_t key : c.function_keys) fake::function_key(key);
    fake::keys(c.keys);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run({"+R", "C:\\DATA\\*.*"}), c.exit) << shown();
    expect_outcome(c.after, c.written);
  }
}

// Esc ends the run without a line end after the count.
TEST_F(Change, TheCountAfterEscEndsWithoutALineEnd) {
  fake::keys("\x1b");
  EXPECT_EQ(run({"+R", "C:\\DATA\\*.*"}), 1);
  EXPECT_EQ(fake::rows().back(), "*** File processati complessivamente: 0");
  EXPECT_EQ(con_wherex(), 1 + fake::rows().back().size());
}

// A change the disk refuses: the failure line after an empty line, then the
// access question unless /I, whose answers retry, pass over, pass over every
// later failure, or stop.
TEST_F(Change, ARefusedChangeAndTheAccessQuestion) {
  const struct {
    const char* what;
    std::vector<std::string> parameters;
    int nth;  // the refused attempt on B.TXT: 0 every one
    const char* keys;
    int exit;
    std::vector<std::string> after;  // the rows after the heading
    std::vector<std::string> written;
  } cases[] = {
      {"/I reports and passes over",
       {"-R", "/Y", "/I"},
       0,
       "",
       0,
       {change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"), change_line(A | R, A, "C.TXT"), "",
        processed(1, 4, 2)},
       {"SETFATTR_FOUND C:\\DATA\\C.TXT 32"}},
      {"I passes over this one",
       {"-R", "/Y"},
       0,
       "i",
       0,
       {change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"), std::string(kAccess) + "I",
        change_line(A | R, A, "C.TXT"), "", processed(1, 4, 2)},
       {"SETFATTR_FOUND C:\\DATA\\C.TXT 32"}},
      {"R tries again, as often as it is answered",
       {"-R", "/Y"},
       0,
       "rri",
       0,
       {change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"), std::string(kAccess) + "R", "",
        failure_line(R, 0, "B.TXT"), std::string(kAccess) + "R", "", failure_line(R, 0, "B.TXT"),
        std::string(kAccess) + "I", change_line(A | R, A, "C.TXT"), "", processed(1, 4, 2)},
       {"SETFATTR_FOUND C:\\DATA\\C.TXT 32"}},
      {"R after a passing failure changes the entry",
       {"-R", "/Y"},
       1,
       "R",
       0,
       {change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"), std::string(kAccess) + "R",
        change_line(A | R, A, "C.TXT"), "", processed(2, 4, 2)},
       // A retry reads the entry afresh.
       {"SETFATTR C:\\DATA\\B.TXT 0", "SETFATTR_FOUND C:\\DATA\\C.TXT 32"}},
      {"A stops the run with the count so far",
       {"-R", "/Y"},
       0,
       "a",
       1,
       {change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"), std::string(kAccess) + "A", kInterrupted,
        "*** File processati complessivamente: 0"},
       {}},
      {"Esc and other keys are no answer; no key left is A",
       {"-R", "/Y"},
       0,
       "\x1bx",
       1,
       {change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"), std::string(kAccess) + "A", kInterrupted,
        "*** File processati complessivamente: 0"},
       {}},
      {"after the confirmation",
       {"-R"},
       0,
       "sis",
       0,
       joined({asked(question(R, 0, "B.TXT"), "S"),
               {"", failure_line(R, 0, "B.TXT"), std::string(kAccess) + "I"},
               asked(question(A | R, A, "C.TXT"), "S"),
               {"", processed(1, 4, 2)}}),
       {"SETFATTR C:\\DATA\\C.TXT 32"}},
  };
  for (const auto& c : cases) {
    start();
    fake::inject({fake::Service::kSetFattr, "C:\\DATA\\B.TXT", c.nth, kAccessDenied});
    fake::keys(c.keys);
    std::vector<std::string> parameters = c.parameters;
    parameters.push_back("C:\\DATA\\*.*");
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(parameters), c.exit) << shown();
    expect_outcome(c.after, c.written);
  }
}

// T at the access question holds for every later failure: each is still
// reported, none is asked about.
TEST_F(Change, TAtTheAccessQuestionPassesOverLaterFailures) {
  fake::add_file("C:\\DATA\\D.TXT", R);
  fake::inject({fake::Service::kSetFattr, "", 0, kInUse});
  fake::keys("t");
  EXPECT_EQ(run({"-R", "/Y", "C:\\DATA\\*.TXT"}), 0) << shown();
  EXPECT_EQ(screen(),
            (std::vector<std::string>{"Attributi vecchi/nuovi  ---  Nomi dei files (C:\\DATA\\*.TXT)",
                                      change_line(R, 0, "B.TXT"), "", failure_line(R, 0, "B.TXT"),
                                      std::string(kAccess) + "T", change_line(A | R, A, "C.TXT"), "",
                                      failure_line(A | R, A, "C.TXT"), change_line(R, 0, "D.TXT"), "",
                                      failure_line(R, 0, "D.TXT"), "", processed(0, 4, 1)}));
  EXPECT_TRUE(fake::changes().empty());
}

// Between entries the keyboard is polled: Esc stops the run, another key
// (both codes of a key without a character) is dropped. Skipped entries are
// not polled after.
TEST_F(Change, EscTypedAheadStopsTheRunBetweenEntries) {
  const std::string both[] = {"SETFATTR_FOUND C:\\DATA\\A.TXT 33", "SETFATTR_FOUND C:\\DATA\\SUB 1"};
  const struct {
    std::string typed;
    int polls_before;  // "." and ".." are polled after too
    int exit;
    std::vector<std::string> written;
  } cases[] = {
      {"\x1b", 0, 1, {}},
      {"\x1b", 2, 1, {both[0]}},
      {"\x1b", 3, 1, {both[0], both[1]}},
      {"x", 0, 0, {both[0], both[1]}},
      {std::string("\0\x3b", 2), 0, 0, {both[0], both[1]}},
  };
  for (const auto& c : cases) {
    start();
    fake::type_ahead(c.typed, c.polls_before);
    EXPECT_EQ(run({"+R", "/Y", "C:\\DATA\\*.*"}), c.exit) << shown();
    EXPECT_EQ(fake::changes(), c.written) << int(c.typed[0]) << " after " << c.polls_before << " polls";
    EXPECT_EQ(fake::keys_left(), 0u);
    if (c.exit == 1) {
      EXPECT_EQ(fake::rows().back(),
                "*** File processati complessivamente: " + std::to_string(c.written.size()));
    }
  }
}

}  // namespace

}  // namespace zelmo
