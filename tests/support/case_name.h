// Rows of table-driven tests: each row names its case, which names the test and is what
// the test prints for its parameter.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

// The first member of every row.
struct NamedCase {
    const char *name;

    friend std::ostream &operator<<(std::ostream &out, const NamedCase &row) { return out << row.name; }
};

struct CaseName {
    template <class Case> std::string operator()(const testing::TestParamInfo<Case> &row) const
    {
        return row.param.name;
    }
};
