// The string type and the string and number routines on arbitrary bytes and
// numbers, each checked against what it promises.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "support/str.h"
#include "support/strings.h"
#include "tests/fuzz/check.h"

namespace zelmo {
namespace {

// At most 300 bytes of the input become one text. The entry point takes its values in a fixed
// order, so changing that order changes what each saved input tests.
Str consume_str(FuzzedDataProvider& in) { return Str(in.ConsumeRandomLengthString(300)); }

// Greedy scan. For each byte of part, in order, it moves through whole to the next equal byte and
// steps past it. It is true when every byte is matched, meaning part is whole with some bytes
// taken out. Example: part AC, whole ABC. A matches at 1, the search goes on from 2, and C is
// found at 3.
bool is_subsequence(const Str& part, const Str& whole) {
  int at = 1;
  for (int i = 1; i <= part.length(); ++i) {
    while (at <= whole.length() && whole.at(at) != part.at(i)) ++at;
    if (at > whole.length()) return false;
    ++at;
  }
  return true;
}

// Checks copy, both forms of pos, joining and upcase on one text against std::string views of the
// same bytes. pos and count run from -300 to 300, so negative, zero and past-the-end values all
// occur.
void check_str(const Str& a, const Str& b, int pos, int count, char c) {
  // copy(pos, count): the bytes of the text that lie in [pos, pos + count).
  Str piece = a.copy(pos, count);
  // A start below 1 is read as 1, and a start past the end gives an empty piece. Example: a text
  // of length 5 with pos -2 and count 3 gives from 1, so the expected piece is its first 3 bytes.
  int from = std::max(pos, 1);
  std::string expected;
  if (count > 0 && from <= a.length())
    expected = std::string(a.view().substr(from - 1, static_cast<size_t>(count)));
  FUZZ_CHECK(piece.view() == expected);
  // The piece must be followed by a zero byte right after its last byte.
  FUZZ_CHECK(piece.c_str()[piece.length()] == '\0');

  // pos(c, start) must give 0, or a position at or after the start that holds c. The loop below
  // makes sure no earlier c was skipped, so the hit is the first one.
  int found = a.pos(c, pos);
  FUZZ_CHECK(found == 0 || (found >= std::max(pos, 1) && a.at(found) == c));
  for (int i = std::max(pos, 1); i <= a.length() && (found == 0 || i < found); ++i) FUZZ_CHECK(a.at(i) != c);

  // Only a hit is checked: the bytes at text_found must spell b. A result of 0 is not compared
  // with any model.
  int text_found = a.pos(b.view(), pos);
  FUZZ_CHECK(text_found == 0 || a.copy(text_found, b.length()) == b);

  Str joined = a + b;
  // The join keeps all of a and then as much of b as fits under Str::kMax. Its tail after a must
  // therefore be the front of b with that length.
  FUZZ_CHECK(joined.length() == std::min(Str::kMax, a.length() + b.length()));
  FUZZ_CHECK(joined.left(a.length()) == a);
  FUZZ_CHECK(joined.from(a.length() + 1) == b.left(joined.length() - a.length()));

  Str upper = upcase(a);
  FUZZ_CHECK(upper.length() == a.length());
  for (int i = 1; i <= a.length(); ++i) {
    char x = a.at(i);
    // Only a to z change. Every other byte, including bytes of 128 and above, must come back as it
    // was.
    FUZZ_CHECK(upper.at(i) == (x >= 'a' && x <= 'z' ? x - 'a' + 'A' : x));
  }
}

// TESTA_CODA cuts text into a head and a tail. The head is empty only when the text is, its bytes
// after the first are no separators, the tail starts with a separator, and head + tail rebuilds
// the text.
void check_testa_coda(const Str& text, const Str& separators) {
  Str head, tail;
  TESTA_CODA(text, separators, head, tail);
  FUZZ_CHECK(head + tail == text);
  FUZZ_CHECK(text.empty() || !head.empty());
  FUZZ_CHECK(tail.length() < text.length() || text.empty());
  FUZZ_CHECK(tail.empty() || separators.contains(tail.first()));
  for (int i = 2; i <= head.length(); ++i) FUZZ_CHECK(!separators.contains(head.at(i)));
  // With fewer than two bytes, or no separators, there is nowhere to cut, because the first byte
  // always stays in the head.
  if (text.length() < 2 || separators.empty()) FUZZ_CHECK(head == text);
  // The parameter loop passes its text as the head too.
  Str same = text, other;
  // Passing the same Str as both the text and the head must give the same split as passing
  // separate ones.
  TESTA_CODA(same, separators, same, other);
  FUZZ_CHECK(same == head && other == tail);
}

// Removing the dots from DIM_PUNTO's text must give std::to_string exactly, sign included.
void check_dim_punto(int64_t number) {
  Str text = DIM_PUNTO(number);
  std::string digits = std::to_string(number);
  std::string plain;
  for (char c : text.view())
    if (c != '.') plain += c;
  FUZZ_CHECK(plain == digits);
  // Dots only between groups of three digits, counted from the right.
  int sign = number < 0 ? 1 : 0;
  int group = 0;
  // Walks from the right down to just after the sign. Example: -1234567 must read -1.234.567. The
  // groups 567 and 234 each reach 3 before their dot, and a dot may not sit right after the sign
  // (i > sign + 1).
  for (int i = text.length(); i > sign; --i) {
    if (text.at(i) == '.') {
      FUZZ_CHECK(group == 3 && i > sign + 1);
      group = 0;
    } else {
      FUZZ_CHECK(group < 3);
      ++group;
    }
  }
}

void check_small_routines(const Str& text, const Str& other, int16_t position, int16_t count, uint8_t limit) {
  FUZZ_CHECK(FREVERSE(FREVERSE(text)) == text);
  FUZZ_CHECK(FREVERSE(text).length() == text.length());

  // FREECHAR(other, text) must keep, in order, the bytes of text that are not in other. The result
  // is a subsequence whose length is the count of such bytes.
  Str kept = FREECHAR(other, text);
  FUZZ_CHECK(is_subsequence(kept, text));
  int expected = 0;
  for (int i = 1; i <= text.length(); ++i) expected += other.contains(text.at(i)) ? 0 : 1;
  FUZZ_CHECK(kept.length() == expected);

  // SINGLE must drop repeats. The result is a subsequence of text that holds every byte of it
  // exactly once, and running SINGLE again changes nothing.
  Str single = SINGLE(text);
  FUZZ_CHECK(is_subsequence(single, text));
  FUZZ_CHECK(SINGLE(single) == single);
  for (int i = 1; i <= text.length(); ++i) FUZZ_CHECK(single.contains(text.at(i)));
  for (int i = 1; i <= single.length(); ++i) FUZZ_CHECK(single.pos(single.at(i), i + 1) == 0);

  std::string erased(text.view());
  // FDELETE is modelled by std::string::erase. A position outside 1 to length, or a count of 0 or
  // less, leaves the text as it is, and a count past the end stops at the end. Example: ABCDE at 2
  // with count 10 gives A.
  if (position >= 1 && position <= text.length() && count > 0) erased.erase(position - 1, count);
  FUZZ_CHECK(FDELETE(text, position, count).view() == erased);

  // POSRL must give the 1-based start of the last copy of other that lies wholly in the first
  // limit bytes, or 0 when there is none or other is empty. Example: other AB, text ABXAB, limit 4
  // searches ABXA and gives 1.
  uint8_t last = POSRL(other, text, limit);
  std::string_view searched = text.view().substr(0, limit);
  size_t found = other.empty() ? std::string_view::npos : searched.rfind(other.view());
  FUZZ_CHECK(last == (found == std::string_view::npos ? 0 : found + 1));
}

}  // namespace
}  // namespace zelmo

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zelmo;
  FuzzedDataProvider in(data, size);
  int64_t number = in.ConsumeIntegral<int64_t>();
  int pos = in.ConsumeIntegralInRange<int>(-300, 300);
  int count = in.ConsumeIntegralInRange<int>(-300, 300);
  int16_t position = in.ConsumeIntegral<int16_t>();
  int16_t delete_count = in.ConsumeIntegral<int16_t>();
  uint8_t limit = in.ConsumeIntegral<uint8_t>();
  char c = in.ConsumeIntegral<char>();
  Str separators = consume_str(in);
  Str other = consume_str(in);
  Str text(in.ConsumeRemainingBytesAsString());

  check_str(text, other, pos, count, c);
  check_testa_coda(text, separators);
  check_dim_punto(number);
  check_small_routines(text, other, position, delete_count, limit);
  return 0;
}
