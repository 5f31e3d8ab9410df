/*
 * Runs parameter_loop on lists of parameters and reads what it leaves in the global run state RS.
 * settings_after resets the fields it compares before each run and prints them as one text, so a
 * whole case compares at once. The cases cover pieces cut at "/" inside one parameter, +X and -X
 * requests, /A modes, and the typed spelling kept beside the upper-cased mask and output name.
 */
#include "main/params.h"

#include <gtest/gtest.h>

#include <vector>

#include "main/runstate.h"
#include "platform/filesys.h"

namespace zelmo {

namespace {

// The settings a command line leaves, compared as one text.
std::string settings_after(std::vector<Str> parameters) {
  // RS is global and shared by every case. Without this reset, a value from the previous case
  // would remain whenever the next line does not set it.
  RS.NOMEFILE = RS.nomefile_typed = Str();
  RS.OUTFILE = RS.outfile_typed = Str();
  RS.ACCODA = 'C';
  RS.ARCHIVIO = RS.LETTURA = RS.NASCOSTO = RS.SISTEMA = ' ';
  RS.IGNORA = RS.VISUALIZZA = RS.SUB = RS.YES = RS.SBS = false;
  parameter_loop(parameters);
  std::string s = "mask=" + std::string(RS.NOMEFILE.view()) + " out=" + std::string(RS.OUTFILE.view()) +
                  " accoda=" + RS.ACCODA + " req=" + RS.ARCHIVIO + RS.LETTURA + RS.NASCOSTO + RS.SISTEMA +
                  " flags=";
  // Flags are printed in the order I, V, S, Y, P, the order the expected texts use.
  for (bool flag : {RS.IGNORA, RS.VISUALIZZA, RS.SUB, RS.YES, RS.SBS}) s += flag ? '1' : '0';
  return s;
}

}  // namespace

TEST(ParameterLoop, ReadsSettingsIntoTheRunState) {
  const struct {
    std::vector<Str> parameters;
    const char* settings;  // flags: I V S Y P
  } cases[] = {
      {{}, "mask= out= accoda=C req=     flags=00000"},
      {{"/s/y/i", "+a", "*.txt"}, "mask=*.TXT out= accoda=C req=+    flags=10110"},
      {{"*.txt/s"}, "mask=*.TXT out= accoda=C req=     flags=00100"},
      {{"+a+r"}, "mask= out=A+R accoda=C req=     flags=00000"},
      {{"+A/S"}, "mask= out= accoda=C req=+    flags=00100"},
      {{"-x"}, "mask=-X out= accoda=C req=     flags=00000"},
      {{"+out1.txt", "+out2.txt"}, "mask= out=OUT2.TXT accoda=C req=     flags=00000"},
      {{"/S", "/-S", "+A", "-A"}, "mask= out= accoda=C req=-    flags=00000"},
      {{"/aa", "/as", "-r", "+h", "-s", "/v/p"}, "mask= out= accoda=S req= -+- flags=01001"},
      {{"", "dati\\"}, "mask=DATI\\ out= accoda=C req=     flags=00000"},
      {{"+.\\a", "perché"}, "mask=PERCHé out=.\\A accoda=C req=     flags=00000"},
  };
  for (const auto& c : cases) {
    std::string line;
    // The parameters are joined with blanks only to show the case in a failure message.
    for (const Str& p : c.parameters) line += std::string(p.view()) + " ";
    EXPECT_EQ(settings_after(c.parameters), c.settings) << "command line: " << line;
  }
}

// The mask and the output file keep the case typed beside their upper-cased
// text, cut at the same "/", where the platform's names have a case.
TEST(ParameterLoop, KeepsTheCaseTypedForTheFileSystem) {
  const struct {
    std::vector<Str> parameters;
    const char* mask;
    const char* out;
  } cases[] = {
      {{"abc\\*.Txt"}, "abc\\*.Txt", ""},
      {{"+report.txt", "Dati/s/y"}, "Dati", "report.txt"},
      {{"+a.txt/v", "+Out.Log"}, "", "Out.Log"},
      {{"+h", "perché"}, "perché", ""},
  };
  for (const auto& c : cases) {
    settings_after(c.parameters);
    Str mask(c.mask), out(c.out);
    // Where the platform's names have a case, the typed spelling is kept as written; elsewhere it
    // is upper-cased too. Either way, upper-casing it must give the stored text.
    EXPECT_EQ(RS.nomefile_typed, CASE_MATTERS() ? mask : upcase(mask)) << c.mask;
    EXPECT_EQ(RS.outfile_typed, CASE_MATTERS() ? out : upcase(out)) << c.out;
    EXPECT_EQ(upcase(RS.nomefile_typed), RS.NOMEFILE) << c.mask;
    EXPECT_EQ(upcase(RS.outfile_typed), RS.OUTFILE) << c.out;
  }
}

}  // namespace zelmo
