/*
 * Checks cut_parameters on sample command lines. The tests expect the program's name to be
 * dropped, bytes 1 to 32 to act as separators, single and double quotes to group text and then be
 * removed, each parameter to keep at most 255 bytes, and every parameter to be returned however
 * many there are.
 */
#include "support/cmdline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmo {

namespace {

// Turns the parameters into std::string so whole lists compare with EXPECT_EQ and print on
// failure.
std::vector<std::string> cut(std::string_view line) {
  std::vector<std::string> result;
  for (const Str& p : cut_parameters(line)) result.emplace_back(p.view());
  return result;
}

struct CutCase {
  const char* line;
  std::vector<std::string> parameters;
};

}  // namespace

TEST(CutParameters, FollowsTheQuotingRules) {
  // Inside a quoted stretch only the same quote sign closes it, so an apostrophe between double
  // quotes stays. An unclosed stretch runs to the end, and a"" plus b gives ab.
  const CutCase cases[] = {
      {"", {}},
      {"zelmo.exe", {}},
      {"   zelmo.exe   ", {}},
      {"zelmo /s/y/i +a *.txt", {"/s/y/i", "+a", "*.txt"}},
      {"zelmo\t a \x01\x1f b", {"a", "b"}},
      {"\"C:\\Program Files\\zelmo.exe\" /?", {"/?"}},
      {"zelmo \"a b\" c", {"a b", "c"}},
      {"zelmo x\"a b\"y", {"xa by"}},
      {"zelmo 'a b' \"it's\"", {"a b", "it's"}},
      {"zelmo \"L'ELENCO.TXT\"", {"L'ELENCO.TXT"}},
      {"zelmo L'ELENCO.TXT /S", {"LELENCO.TXT /S"}},
      {"zelmo \"\"", {""}},
      {"zelmo a\"\"b", {"ab"}},
      {"zelmo \"a\"\"b c\"", {"ab c"}},
      {"zelmo ''x", {"x"}},
      {"zelmo \"it''s\"", {"it''s"}},
      {"zelmo 'say \"hi\"'", {"say \"hi\""}},
      {"zelmo \"unclosed stretch", {"unclosed stretch"}},
  };
  for (const CutCase& c : cases) EXPECT_EQ(cut(c.line), c.parameters) << "line: " << c.line;
}

// A 300-byte parameter keeps its first 255 bytes, and the next parameter still comes through
// whole.
TEST(CutParameters, KeepsTheFirst255BytesOfAParameter) {
  std::string line = "zelmo " + std::string(300, 'x') + " y";
  std::vector<Str> parameters = cut_parameters(line);
  ASSERT_EQ(parameters.size(), 2u);
  EXPECT_EQ(parameters[0].length(), 255);
  EXPECT_EQ(parameters[1], "y");
}

TEST(CutParameters, DoesNotLimitTheirNumber) {
  std::string line = "zelmo";
  for (int i = 0; i < 300; ++i) line += " p";
  EXPECT_EQ(cut_parameters(line).size(), 300u);
}

}  // namespace zelmo
