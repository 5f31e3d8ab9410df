// The ways a run ends, through the whole run: the help screen, error 1 and
// the parameters it names, the fatal stops, and the numbers of the closing
// lines with their dot group separators.
#include <gtest/gtest.h>

#include "platform/filesys.h"
#include "tests/engine/engine_test.h"

namespace zelmo {

namespace {

const std::vector<std::string> kHelpAfterSecondLine = {
    "     /?        Questa schermata",
    "     file      Gruppi di files o singolo file",
    "     /I        Ignora tutti gli accessi negati",
    "     /Y        Modifica gli attributi senza chiederne la conferma",
    "     /P        Mostra gli attributi una schermata alla volta",
    "     /V        Visualizza su video le informazioni anche se esiste +outfile",
    "               ( +outfile deve essere diverso da +NUL )",
    "     /S        Elabora anche le sottodirectory",
    "     + -       Imposta / Rimuove un attributo",
    "     S A R H   Attributo di file di Sistema, Archivio, Sola lettura, Nascosto",
    "     +outfile  Scrive le informazioni in outfile se sono presenti /Y e /I",
    "               oppure se non reimposta gli attributi. Se si indica +NUL,",
    "               non vi sarà alcuna descrizione al video sui files.",
    "     /AA       Se outfile esiste, accoda le informazioni",
    "     /AC       Se outfile esiste, chiede se accodare o sovrascrivere le",
    "               informazioni o uscire dal programma",
    "     /AS       Se outfile esiste, sovrascrive le informazioni",
    "     /AE       Se outfile esiste, il programma si chiude",
    "     /E        Esclude le informazioni sui files saltati: output più veloce",
    "Opzioni inverse:  /-I  /-Y  /-P  /-V  /-S  /-E",
    "Opzioni inizialmente abilitate:  /-I  /-Y  /-P  /-V  /-S  /AC  /E",
};

std::vector<std::string> help(const std::string& platform) {
  return joined({{"ZELMO :  visualizza o cambia gli attributi di file e/o directory.",
                  "   ZELMO    [opzioni]  [ [+|-] [S|A|R|H] ]     Versione 1.20 per " + platform + " bit"},
                 kHelpAfterSecondLine});
}

class Exits : public EngineTest {
 protected:
  void populate() override {
    fake::add_file("C:\\DATA\\A.TXT", kArchive);
    fake::set_current_dir("C:\\DATA");
  }
};

// The help screen: its 23 lines and exit code 1, whatever follows "/?"; an
// error before it is reported first; nothing is opened.
TEST_F(Exits, TheHelpScreenAndError1) {
  const std::string error1 = "Troppi parametri o parametro sconosciuto: ";
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
  } cases[] = {
      {{"/?"}, help("WIN 32")},
      {{"/S/?"}, help("WIN 32")},
      {{"/?", "/X", "+OUT.TXT"}, help("WIN 32")},
      {{"/X", "/?"}, {error1 + "/X"}},
      {{"/E"}, {error1 + "/E"}},
      {{"/-e"}, {error1 + "/-E"}},
      {{"/"}, {error1 + "/"}},
      {{"//S"}, {error1 + "/"}},
      {{"+"}, {error1 + "+"}},
      {{"*.txt", "*.doc"}, {error1 + "*.DOC"}},
  };
  for (const auto& c : cases) {
    start();
    EXPECT_EQ(run(c.parameters), 1) << command_line(c.parameters) << shown();
    EXPECT_EQ(screen(), c.screen) << command_line(c.parameters);
    EXPECT_TRUE(fake::changes().empty()) << command_line(c.parameters);
    EXPECT_EQ(fake::calls(fake::Service::kOpenOrCreate) + fake::calls(fake::Service::kCreateNew), 0)
        << command_line(c.parameters);
  }
}

// 255 parameters are all read; 256 end the run before any is read.
TEST_F(Exits, MoreThan255ParametersAreTheFatalStop) {
  std::vector<std::string> parameters(255, "/-S");
  EXPECT_EQ(run(parameters), 0) << shown();
  start();
  parameters.push_back("/?");
  testing::internal::CaptureStdout();
  EXPECT_EQ(run(parameters), 217);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Errore irrecuperabile: più di 255 parametri\n");
  EXPECT_TRUE(screen().empty());
}

// A console write that fails is the fatal stop.
TEST_F(Exits, AFailedConsoleWriteIsTheFatalStop) {
  fake::fail_console_writes_after(2);
  testing::internal::CaptureStdout();
  EXPECT_EQ(run({"C:\\DATA\\*.*"}), 217);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Errore irrecuperabile: scrittura sulla console non riuscita\n");
}

// Counts are written with a dot between groups of three digits, and the
// count after Esc in a change run too.
TEST_F(Exits, CountsHaveDotGroupSeparators) {
  for (int n = 0; n < 1234; ++n) fake::add_file("C:\\MANY\\F" + std::to_string(n), kArchive);
  EXPECT_EQ(run({"C:\\MANY\\*.*"}), 0);
  EXPECT_EQ(screen().back(), "*** File trovati: 1.234");

  start();
  for (int n = 0; n < 1235; ++n) fake::add_file("C:\\MANY\\F" + std::to_string(n), kArchive);
  // "." and ".." are polled after too.
  fake::type_ahead("\x1b", 1234 + 2 - 1);
  EXPECT_EQ(run({"+R", "/Y", "C:\\MANY\\*.*"}), 1);
  EXPECT_EQ(fake::rows().back(), "*** File processati complessivamente: 1.234");
}

// A run that finds nothing is error 2 with exit code 1; a listing run's Esc
// shows no count.
TEST_F(Exits, NothingFoundAndEscInAListing) {
  const struct {
    std::vector<std::string> parameters;
    std::vector<std::string> screen;
  } cases[] = {
      {{"C:\\DATA\\*.DOC"}, {"Files non trovati"}},
      {{"C:\\NONE\\*.*"}, {"Files non trovati"}},
      {{"+H", "C:\\NONE\\*.*"}, {"Files non trovati"}},
  };
  for (const auto& c : cases) {
    start();
    EXPECT_EQ(run(c.parameters), 1) << command_line(c.parameters);
    EXPECT_EQ(screen(), c.screen) << command_line(c.parameters);
  }
  start();
  fake::type_ahead("\x1b");
  EXPECT_EQ(run({"C:\\DATA\\*.*"}), 1);
  EXPECT_EQ(screen(), (std::vector<std::string>{kInterrupted}));
}

// A search that fails midway ends that directory's listing: the entries
// found so far are counted, and the run goes on.
TEST_F(Exits, ASearchThatFailsMidwayEndsItsDirectory) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"})
    fake::add_file(std::string("C:\\S\\") + name, 0);
  fake::inject({fake::Service::kFindNext, "C:\\S", 2, kFailed});
  EXPECT_EQ(run({"C:\\S\\*.TXT"}), 0) << shown();
  EXPECT_EQ(screen(),
            (std::vector<std::string>{"Attributi  ---  Nomi dei files (C:\\S\\*.TXT)", field(0) + "    A.TXT",
                                      field(0) + "    B.TXT", "*** File trovati: 2"}));
  EXPECT_EQ(fake::open_searches(), 0);

  start();
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) fake::add_file(std::string("C:\\S\\") + name, 0);
  fake::inject({fake::Service::kFindNext, "C:\\S", 1, kFailed});
  EXPECT_EQ(run({"+R", "/Y", "C:\\S\\*.TXT"}), 0) << shown();
  EXPECT_EQ(changes("SETFATTR"), (std::vector<std::string>{"SETFATTR_FOUND C:\\S\\A.TXT 1"}));
  EXPECT_EQ(screen().back(), "*** File processati: 1 su 1 ,saltati 0  ,accessi negati 0");
}

// A console that cannot start ends the program before the main routine runs,
// with a line on standard error and exit code 1.
TEST_F(Exits, AConsoleThatCannotStart) {
  const struct {
    ConsoleStart start;
    const char* line;
  } cases[] = {
      {ConsoleStart::kNoHandle, "No way to get the console handle\n"},
      {ConsoleStart::kNoBufferInfo, "No way to get console screen buffer info\n"},
  };
  for (const auto& c : cases) {
    start();
    fake::set_parameters({"/?"});
    fake::set_console_start(c.start);
    testing::internal::CaptureStderr();
    EXPECT_EQ(start_and_run(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    EXPECT_TRUE(fake::rows().empty());
  }
  start();
  fake::set_parameters({"/?"});
  try {
    start_and_run();
    ADD_FAILURE() << "the run came back";
  } catch (const fake::Exit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(screen().size(), 23u);
}

}  // namespace

}  // namespace zelmo
