/*
 * Wraps the console so that a failed write or flush is the fatal stop. The console is flushed
 * before each key read and cursor query, so pending output is shown first.
 */
#include "main/screen.h"

#include "main/exits.h"
#include "platform/console.h"

namespace zelmo {

namespace {

void checked(bool written) {
  if (!written) fatal("scrittura sulla console non riuscita");
}

}  // namespace

void write(const Str& text) { checked(con_write(text.data(), static_cast<size_t>(text.length()))); }

void write(std::string_view text) { checked(con_write(text.data(), text.size())); }

void writeln(const Str& text) {
  write(text);
  write(std::string_view("\r\n"));
}

uint8_t READKEY() {
  checked(con_flush());
  return con_readkey();
}

bool KEYPRESSED() { return con_keypressed(); }

uint8_t WHEREX() {
  checked(con_flush());
  return con_wherex();
}

uint8_t WHEREY() {
  checked(con_flush());
  return con_wherey();
}

uint8_t screen_height() { return con_height(); }

void GOTOXY(uint8_t x, uint8_t y) {
  checked(con_flush());
  con_gotoxy(x, y);
}

void fresh_line() {
  if (WHEREX() != 1) writeln();
}

bool esc_pressed() {
  if (!KEYPRESSED()) return false;
  uint8_t key = READKEY();
  // A key without a character arrives as 0 followed by its code; the second read takes that code
  // so it is not seen as the next key.
  if (key == 0) READKEY();
  return key == kEsc;
}

char read_answer(std::string_view answers) {
  for (;;) {
    char key = upcase(static_cast<char>(READKEY()));
    if (key == static_cast<char>(kEsc) && con_input_ended()) return answers.front();
    if (key == 0) {
      READKEY();
      continue;
    }
    if (answers.find(key) != std::string_view::npos) return key;
  }
}

}  // namespace zelmo
