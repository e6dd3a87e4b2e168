#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace lr::test {

/// A case's description as a test name: letters and digits kept, every run of anything else
/// one underscore ("picture arrives at 3 s" -> "picture_arrives_at_3_s").
inline std::string caseName(std::string_view what) {
    std::string n;
    for (char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            n += c;
        else if (!n.empty() && n.back() != '_')
            n += '_';
    }
    while (!n.empty() && n.back() == '_') n.pop_back();
    return n.empty() ? "case" : n;
}

/// Names the cases of a parameterised suite after their `what` field.
struct NamedByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.what);
    }
};

}  // namespace lr::test
