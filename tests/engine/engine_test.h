// The engine run from its main routine on the fake platform: each test gets
// a fresh platform and a fresh run state, runs the tool on a command line
// and reads the exit code, the screen's rows and the disk afterwards.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "main/runstate.h"
#include "main/zelmo.h"
#include "tests/fake/fake.h"

namespace zelmo {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { fresh_run_state(); }

  // A fresh platform of that flavour and a fresh run state, with the disk
  // that populate makes: each case of a table starts here.
  void start(fake::Flavour flavour = fake::Flavour::kWindows) {
    fresh_run_state();
    fake::reset(flavour);
    populate();
  }

  // Makes the entries a fixture's tests share.
  virtual void populate() {}

  // Runs the tool on the parameters; its exit code.
  int run(std::vector<std::string> parameters) {
    fake::set_parameters(std::move(parameters));
    try {
      ZELMO();
    } catch (const fake::Exit& exit) {
      return exit.code;
    }
  }

  // A run state as a process starts with, the files of the last run closed.
  static void fresh_run_state() {
    std::destroy_at(&RS);
    std::construct_at(&RS);
  }

  // The screen's rows, without trailing blanks.
  static std::vector<std::string> screen() {
    std::vector<std::string> rows = fake::rows();
    for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
  }

  // The screen's rows as one text, for failure messages.
  static std::string shown() {
    std::string text;
    for (const std::string& row : fake::rows()) text += "|" + row + "\n";
    return text;
  }

  // The changes of the log that begin with prefix.
  static std::vector<std::string> changes(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& change : fake::changes())
      if (change.starts_with(prefix)) found.push_back(change);
    return found;
  }
};

// The line of a run stopped by the user, and the closing line of a report.
inline constexpr char kInterrupted[] = "Operazione interrotta dall' utente";
inline constexpr char kFine[] = "--------------------FINE--------------------";

// The count line of a change pass; the accesses denied are the rest.
std::string processed(int done, int total, int skipped);

// The eight-character attribute field, as the passes show it.
std::string field(uint32_t attributes);

// The fields of a change: old ---> new.
std::string arrow(uint32_t old, uint32_t now);

// A command line as one text, for failure messages.
std::string command_line(const std::vector<std::string>& parameters);

// Lists of rows one after the other.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts);

// Lines of a report as a file holds them: each ended by CR LF.
std::string file_lines(const std::vector<std::string>& lines);

}  // namespace zelmo
