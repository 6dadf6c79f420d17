#pragma once

// A host stand-in for each test, with the modules built beside the tests.

#include "host/host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

class HostTest : public ::testing::Test {
protected:
    const host::Module& load(const std::string& name) { return host.load(host::module_beside_program(name)); }

    host::Host host;
};

// Table rows carry a name; test output shows it instead of the row's bytes.
// Rows live in each test file's unnamed namespace, where this is found.
namespace {
template <typename Row>
    requires requires(const Row& row) { row.name; }
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}
}  // namespace
