// Names each case of a table-driven test after the `name` field of its row.
#pragma once

#include <string>

#include <gtest/gtest.h>

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case> &row) const
    {
        return row.param.name;
    }
};
