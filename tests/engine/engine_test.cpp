/*
 * Builds the expected texts that the engine tests compare against: the count line of a change
 * pass, attribute fields and their change arrows, CR LF file contents, and a command line for
 * failure messages.
 */
#include "tests/engine/engine_test.h"

#include "platform/filesys.h"

namespace zelmo {

std::string processed(int done, int total, int skipped) {
  // The denied count is what remains: total 10, done 6 and skipped 1 give 3.
  return "*** File processati: " + std::to_string(done) + " su " + std::to_string(total) + " ,saltati " +
         std::to_string(skipped) + "  ,accessi negati " + std::to_string(total - done - skipped);
}

std::string field(uint32_t attributes) {
  const struct {
    uint32_t bit;
    char letter;
  } flags[] = {{kDirectory, 'D'}, {kArchive, 'A'}, {kReadOnly, 'R'}, {kHidden, 'H'}, {kSystem, 'S'}};
  std::string text = " [";
  // A blank stands for each clear bit, in the order D A R H S, so field(kArchive) is " [ A   ]".
  for (const auto& f : flags) text += (attributes & f.bit) ? f.letter : ' ';
  return text + "]";
}

std::string arrow(uint32_t old, uint32_t now) { return field(old) + " --->" + field(now); }

std::string command_line(const std::vector<std::string>& parameters) {
  std::string line = "zelmo";
  for (const std::string& p : parameters) line += " " + p;
  return line;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string file_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace zelmo
