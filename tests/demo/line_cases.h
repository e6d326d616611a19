// Files of lines and the documents they load as, for the loader's own test
// and for loading through the window.
#pragma once

#include <string>

namespace line_cases {

struct LineCase {
    const char *name;
    std::string file;
    std::string document;
};

// Line endings of every kind become CR LF; a last line without one gets it.
inline const LineCase kLineCases[] = {
    {"three_lines_crlf", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
    {"no_final_line_ending", "one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree\r\n"},
    {"empty_second_line", "one\r\n\r\nthree\r\n", "one\r\n\r\nthree\r\n"},
    {"lone_lf", "one\ntwo\n", "one\r\ntwo\r\n"},
    {"lone_cr", "one\rtwo", "one\r\ntwo\r\n"},
    {"cr_then_crlf_is_two_endings", "a\r\r\nb", "a\r\n\r\nb\r\n"},
    {"lf_then_cr_is_two_endings", "a\n\rb", "a\r\n\r\nb\r\n"},
    {"only_a_line_ending", "\n", "\r\n"},
    {"empty_file", "", ""},
    {"single_byte_characters_kept", "caf\xe9 \xa7 1\tx", "caf\xe9 \xa7 1\tx\r\n"},
};

}  // namespace line_cases
