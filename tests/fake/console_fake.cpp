// The console of the fake platform: keys from a script, text on a screen
// that keeps every row written. The screen behaves as the console the engine
// relies on: a character that fills the last column puts the cursor at
// column 1 of the next row at once; CR returns to column 1, LF goes to column
// 1 of the next row; at the bottom the screen scrolls.
#include <deque>

#include "platform/console.h"
#include "tests/fake/parts_fake.h"

namespace zelmo {

namespace fake {

namespace {

// Where the texts are UTF-8 (the native build), the bytes after the first
// of a character take no column; where they are the console's code page,
// every byte is a column.
constexpr bool kUtf8 = sizeof("à") == 3;

struct ScriptedKey {
  uint8_t code;
  bool typed_ahead;
  int polls_before;
};

struct Console {
  ConsoleStart start = ConsoleStart::kOk;
  std::deque<ScriptedKey> keys;
  bool input_ended = false;
  int writes_left = -1;  // -1: no write fails
  bool failed = false;
  int width = 80;
  int height = 25;
  // Every row written; a row is a list of cells, each the bytes of one column.
  std::vector<std::vector<std::string>> rows{{}};
  size_t row = 0;  // the cursor's row among rows
  size_t top = 0;  // the row at the top of the screen
  int x = 1;
  // The cell written last, which the further bytes of its character join.
  std::string* last_cell = nullptr;
};

Console& console() {
  static Console c;
  return c;
}

void next_row() {
  Console& c = console();
  ++c.row;
  c.x = 1;
  if (c.row >= c.rows.size()) c.rows.resize(c.row + 1);
  if (c.row >= c.top + static_cast<size_t>(c.height)) c.top = c.row - static_cast<size_t>(c.height) + 1;
}

bool continues_character(unsigned char byte) { return kUtf8 && (byte & 0xC0) == 0x80; }

void show(char byte) {
  Console& c = console();
  if (continues_character(static_cast<unsigned char>(byte)) && c.last_cell != nullptr) {
    *c.last_cell += byte;
    return;
  }
  c.last_cell = nullptr;
  if (byte == '\r') {
    c.x = 1;
    return;
  }
  if (byte == '\n') {
    next_row();
    return;
  }
  std::vector<std::string>& cells = c.rows[c.row];
  if (cells.size() < static_cast<size_t>(c.x)) cells.resize(static_cast<size_t>(c.x), " ");
  cells[static_cast<size_t>(c.x - 1)] = std::string(1, byte);
  c.last_cell = &cells[static_cast<size_t>(c.x - 1)];
  if (++c.x > c.width) next_row();
}

void add_keys(std::string_view codes, bool typed_ahead, int polls_before) {
  for (char code : codes) {
    console().keys.push_back({static_cast<uint8_t>(code), typed_ahead, polls_before});
    polls_before = 0;
  }
}

}  // namespace

void reset_console() { console() = Console(); }

void keys(std::string_view codes) { add_keys(codes, false, 0); }

void function_key(uint8_t extended) {
  console().keys.push_back({0, false, 0});
  console().keys.push_back({extended, false, 0});
}

void type_ahead(std::string_view codes, int polls_before) { add_keys(codes, true, polls_before); }

size_t keys_left() { return console().keys.size(); }

std::vector<std::string> rows() {
  std::vector<std::string> result;
  for (const auto& cells : console().rows) {
    std::string text;
    for (const std::string& cell : cells) text += cell;
    result.push_back(text);
  }
  // The row the cursor stands on when nothing is written there yet is no row.
  if (!result.empty() && result.back().empty()) result.pop_back();
  return result;
}

void set_console_start(ConsoleStart result) { console().start = result; }

void set_screen(int width, int height) {
  console().width = width;
  console().height = height;
}

void fail_console_writes_after(int count) { console().writes_left = count; }

}  // namespace fake

using fake::console;

ConsoleStart con_start() { return console().start; }

bool con_write(const char* bytes, size_t count) {
  fake::Console& c = console();
  if (c.writes_left == 0) c.failed = true;
  if (c.failed) return false;
  if (c.writes_left > 0) --c.writes_left;
  for (size_t i = 0; i < count; ++i) fake::show(bytes[i]);
  return true;
}

bool con_flush() { return !console().failed; }

uint8_t con_readkey() {
  fake::Console& c = console();
  if (c.keys.empty()) {
    c.input_ended = true;
    return kEsc;
  }
  uint8_t code = c.keys.front().code;
  c.keys.pop_front();
  return code;
}

bool con_input_ended() { return console().input_ended; }

bool con_keypressed() {
  fake::Console& c = console();
  if (c.keys.empty() || !c.keys.front().typed_ahead) return false;
  if (c.keys.front().polls_before > 0) {
    --c.keys.front().polls_before;
    return false;
  }
  return true;
}

uint8_t con_wherex() { return static_cast<uint8_t>(console().x < 255 ? console().x : 255); }

uint8_t con_wherey() { return static_cast<uint8_t>(console().row - console().top + 1); }

uint8_t con_height() { return static_cast<uint8_t>(console().height); }

void con_gotoxy(uint8_t x, uint8_t y) {
  fake::Console& c = console();
  if (x < 1 || x > c.width || y < 1 || y > c.height) return;
  c.row = c.top + y - 1;
  c.last_cell = nullptr;
  if (c.row >= c.rows.size()) c.rows.resize(c.row + 1);
  c.x = x;
}

void con_restore() {}

}  // namespace zelmo
