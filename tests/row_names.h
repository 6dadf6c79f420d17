#pragma once

// Table rows carry a name; test output shows it instead of the row's bytes,
// and RowName makes it the test's name. Rows live in each test file's
// unnamed namespace, where this PrintTo is found.

#include <ostream>
#include <string>

namespace {
template <typename Row>
    requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}
}  // namespace

struct RowName {
    template <typename Info> std::string operator()(const Info& info) const { return info.param.name; }
};
