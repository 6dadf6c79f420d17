#pragma once

// Each test starts from a fresh Windows process (environment().reset()) and
// ends with nothing left alive: no open file, global memory, memory file or
// sound object, and no native block not given back.

#include "tests/row_names.h"
#include "tests/win32/recorded_calls.h"
#include "win32/api.h"
#include "win32/environment.h"
#include "win32/native.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

class Win32Test : public ::testing::Test {
protected:
    void SetUp() override { win32::environment().reset(); }

    void TearDown() override
    {
        EXPECT_EQ(win32::environment().alive(), std::vector<std::string>{});
        EXPECT_EQ(win32::native_allocations(), 0u);
    }

    static win32::Environment& process() { return win32::environment(); }

    static std::string last_detail(std::string_view function)
    {
        const std::vector<std::string> found = details(function);
        return found.empty() ? "(not called)" : found.back();
    }
};
