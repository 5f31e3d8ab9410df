// The process of the fake platform: parameters and environment set by the
// test, and an end that the test catches.
#include "platform/console.h"
#include "platform/envtext.h"
#include "platform/filesys.h"
#include "platform/process.h"
#include "tests/fake/parts_fake.h"

namespace zelmo {

namespace fake {

namespace {

struct Process {
  std::vector<std::string> parameters;
  std::vector<std::string> environment;  // NAME=VALUE entries, in order
};

Process& process() {
  static Process p;
  return p;
}

}  // namespace

void reset_process() { process() = Process(); }

void reset(Flavour flavour) {
  reset_console();
  reset_disk(flavour);
  reset_process();
}

void set_parameters(std::vector<std::string> parameters) { process().parameters = std::move(parameters); }

void set_env(const std::string& name, const std::string& value) {
  process().environment.push_back(name + "=" + value);
}

}  // namespace fake

std::vector<Str> PARAMETERS() {
  std::vector<Str> result;
  for (const std::string& p : fake::process().parameters) result.emplace_back(p);
  return result;
}

bool UNIX_COMMAND_LINE() { return !fake::windows(); }

Str OS_PROG() { return fake::windows() ? Str("WIN") : Str("LINUX"); }

int OS_BITS() { return fake::windows() ? 32 : 64; }

void EXIT_PROCESS(int code) {
  con_flush();
  throw fake::Exit{code};
}

// A run in memory leaves nothing behind on an interruption.
void SET_INTERRUPT_CLEANUP(const Str&) {}

void INSTALL_INTERRUPT_HANDLERS() {}

Str GETENV(const Str& name) {
  Str value;
  for (const std::string& entry : fake::process().environment)
    if (ENV_ENTRY_IS(entry.c_str(), name, value)) return value;
  return Str();
}

}  // namespace zelmo
