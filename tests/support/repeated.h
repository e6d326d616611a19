// Texts made by repeating a unit, shared by the benchmark and its tests.
#ifndef TARNWICK_TESTS_REPEATED_H
#define TARNWICK_TESTS_REPEATED_H

#include <string>

// unit repeated, cut to n bytes.
inline std::string repeated(const std::string &unit, size_t n)
{
    std::string s;
    while (s.size() < n)
        s += unit;
    s.resize(n);
    return s;
}

#endif
