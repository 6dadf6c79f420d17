// Global memory as the click loader uses it: movable memory, locked to get
// at its bytes, with handles that are not pointers and lock counts.

#include "tests/win32/win32_test.h"

#include <algorithm>

namespace {

using GlobalMemory = Win32Test;

TEST_F(GlobalMemory, MovableMemoryHasAHandleAndALockCount)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 3828);
    ASSERT_NE(memory, nullptr);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_NE(static_cast<void*>(bytes), memory);
    EXPECT_TRUE(std::all_of(bytes, bytes + 3828, [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(GlobalLock(memory), bytes);
    EXPECT_EQ(process().global_memory.at(0).size, 3828u);

    EXPECT_TRUE(GlobalUnlock(memory));
    process().last_error = 12345;
    EXPECT_FALSE(GlobalUnlock(memory));  // the last unlock
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

    EXPECT_EQ(details("GlobalAlloc"), std::vector<std::string>{"0x2, 3828 -> 0x1000"});
    EXPECT_EQ(details("GlobalLock"), (std::vector<std::string>{"0x1000 -> ptr, 1 locks", "0x1000 -> ptr, 2 locks"}));

    EXPECT_EQ(GlobalFree(memory), nullptr);
    EXPECT_EQ(GlobalFree(memory), memory);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(GlobalMemory, FixedMemoryIsItsOwnPointer)
{
    HGLOBAL memory = GlobalAlloc(GPTR, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalLock(memory), memory);
    process().last_error = 12345;
    EXPECT_TRUE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), 12345u);
    EXPECT_EQ(process().global_memory.at(0).size, 16u);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST_F(GlobalMemory, EmptyMovableBlockIsDiscarded)
{
    HGLOBAL memory = GlobalAlloc(GHND, 0);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISCARDED));
    EXPECT_EQ(process().global_memory.at(0).size, 0u);
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

TEST_F(GlobalMemory, RefusesUnknownFlagsAndHugeBlocks)
{
    EXPECT_EQ(GlobalAlloc(0x1, 16), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST_F(GlobalMemory, LeakIsVisible)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
    GlobalLock(memory);
    EXPECT_EQ(process().alive(), std::vector<std::string>{"global memory 0x1000: 16 bytes, movable, 1 locks"});
    EXPECT_EQ(win32::native_allocations(), 1u);
    GlobalFree(memory);  // frees locked memory too
}

TEST_F(GlobalMemory, SwitchedFunctionsFail)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, 16);
    GlobalLock(memory);
    for (const char* function : {"GlobalAlloc", "GlobalLock", "GlobalUnlock", "GlobalFree"}) process().fail(function);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 16), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISCARDED));
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalFree(memory), memory);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    process().succeed("GlobalFree");
    EXPECT_EQ(GlobalFree(memory), nullptr);
}

}  // namespace
