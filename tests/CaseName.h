// Names for the cases of parameterised tests: the case's index and a text
// that tells it apart ("3_a_c_abc"), so that a failure, the test list and
// --gtest_filter say which case is meant. Characters a test name may not
// hold become '_'.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>

inline std::string CaseName(size_t index, const std::string& text)
{
    std::string name = std::to_string(index);
    if (!text.empty())
        name += '_';
    for (const char c : text)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
