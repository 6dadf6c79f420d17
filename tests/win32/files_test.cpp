// Files as the hour meter uses them: paths inside the sandbox folder, a new
// reading written to a temporary file and put in place in one step, and
// every way that can fail leaving the old reading whole.

#include "tests/files.h"
#include "tests/win32/win32_test.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Files : public Win32Test {
protected:
    fs::path on_disk(const std::string& relative) const { return process().sandbox_folder() / relative; }

    void put(const std::string& relative, const std::string& text) const { write_file(on_disk(relative), text); }
    // A file's read-only attribute is its owner-write bit.
    void make_read_only(const std::string& relative, bool read_only) const
    {
        fs::permissions(on_disk(relative), fs::perms::owner_write,
                        read_only ? fs::perm_options::remove : fs::perm_options::add);
    }
    std::string content(const std::string& relative) const { return file_text(on_disk(relative)); }

    // What the hour meter does at removal: write the reading to a temporary
    // file, then put it in the file's place in one step.
    bool store(const char* file, const char* temporary, const std::string& reading) const
    {
        HANDLE out = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const BOOL wrote = WriteFile(out, reading.data(), static_cast<DWORD>(reading.size()), &written, nullptr);
        const BOOL flushed = wrote && FlushFileBuffers(out);
        CloseHandle(out);
        if (!flushed) {
            DeleteFileA(temporary);
            return false;
        }
        return MoveFileExA(temporary, file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
};

struct PathCase {
    const char* name;
    const char* path;
    DWORD error;              // 0: the file opens
    const char* lands_at;     // where it lands in the sandbox
};

const PathCase path_cases[] = {
    {"plain name", "x.fhr", 0, "x.fhr"},
    {"subfolder with backslash", "gauges\\x.fhr", 0, "gauges/x.fhr"},
    {"subfolder with slash", "gauges/x.fhr", 0, "gauges/x.fhr"},
    {"other case than on disk", "GAUGES\\X.FHR", 0, "gauges/x.fhr"},
    {"dot and doubled separators", ".\\gauges\\\\x.fhr", 0, "gauges/x.fhr"},
    {"dot dot staying inside", "gauges\\..\\gauges\\x.fhr", 0, "gauges/x.fhr"},
    {"dot dot leaving", "..\\x.fhr", ERROR_ACCESS_DENIED, nullptr},
    {"dot dot leaving from a subfolder", "gauges\\..\\..\\x.fhr", ERROR_ACCESS_DENIED, nullptr},
    {"drive letter", "C:\\x.fhr", ERROR_ACCESS_DENIED, nullptr},
    {"drive relative", "c:x.fhr", ERROR_ACCESS_DENIED, nullptr},
    {"leading separator", "\\gauges\\x.fhr", ERROR_ACCESS_DENIED, nullptr},
    {"network path", "\\\\server\\x.fhr", ERROR_ACCESS_DENIED, nullptr},
    {"empty", "", ERROR_PATH_NOT_FOUND, nullptr},
    {"wildcard", "gauges\\*.fhr", ERROR_INVALID_NAME, nullptr},
    {"missing folder", "nowhere\\x.fhr", ERROR_PATH_NOT_FOUND, nullptr},
};

class SandboxPaths : public Files, public ::testing::WithParamInterface<PathCase> {};

TEST_P(SandboxPaths, OpenInsideTheSandboxOrAreRefused)
{
    const PathCase& row = GetParam();
    put("gauges/x.fhr", "1.250000\n");
    put("x.fhr", "2.000000\n");

    HANDLE file = CreateFileA(row.path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (row.error) {
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), row.error);
        return;
    }
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    char text[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, text, sizeof text, &read, nullptr));
    EXPECT_EQ(std::string(text, read), content(row.lands_at));
    CloseHandle(file);
}

INSTANTIATE_TEST_SUITE_P(Win32, SandboxPaths, ::testing::ValuesIn(path_cases));

// Names in the process's code page: accented letters match in either case too.
TEST_F(Files, AccentedNamesMatchWithoutRegardToCase)
{
    put("gauges/\xC9t\xE9 \x8A" "aab.fhr", "1.250000\n");  // "Ete Saab" with accents, as Windows-1252 bytes
    HANDLE file = CreateFileA("GAUGES\\\xE9T\xC9 \x9A" "AAB.FHR", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(file);
    EXPECT_EQ(CreateFileA("gauges\\ete saab.fhr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);  // an accent is not a case
}

TEST_F(Files, PathOfMaxPathCharactersIsTooLong)
{
    const std::string longest(MAX_PATH - 1, 'a');
    const std::string too_long(MAX_PATH, 'a');
    EXPECT_EQ(GetFileAttributesA(longest.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA(too_long.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(Files, ReadingIsStoredAndReplacedInOneStep)
{
    fs::create_directory(on_disk("gauges"));
    ASSERT_TRUE(store("gauges\\Cessna.fhr", "gauges\\Cessna.fhr.new", "0.500000\r\n"));
    EXPECT_EQ(content("gauges/Cessna.fhr"), "0.500000\r\n");
    ASSERT_TRUE(store("gauges\\Cessna.fhr", "gauges\\Cessna.fhr.new", "1.250000\r\n"));
    EXPECT_EQ(content("gauges/Cessna.fhr"), "1.250000\r\n");
    EXPECT_FALSE(fs::exists(on_disk("gauges/Cessna.fhr.new")));

    EXPECT_EQ(details("MoveFileExA").back(), "\"gauges\\Cessna.fhr.new\", \"gauges\\Cessna.fhr\", 0x9 -> TRUE");
    EXPECT_EQ(details("CreateFileA").back(),
              "\"gauges\\Cessna.fhr.new\", write, share 0x0, CREATE_ALWAYS, 0x80 -> 0x1004");
}

TEST_F(Files, HalfWrittenTemporaryNeverReplacesTheGoodFile)
{
    put("gauges/Cessna.fhr", "1.250000\r\n");
    process().fail("WriteFile");
    EXPECT_FALSE(store("gauges\\Cessna.fhr", "gauges\\Cessna.fhr.new", "2.500000\r\n"));
    EXPECT_EQ(content("gauges/Cessna.fhr"), "1.250000\r\n");
    EXPECT_FALSE(fs::exists(on_disk("gauges/Cessna.fhr.new")));
    EXPECT_EQ(details("WriteFile").back(), "0x1000, 10 -> FALSE, error 112");
}

TEST_F(Files, SwitchedWriteFailsHalfWay)
{
    HANDLE file = CreateFileA("x.fhr", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    process().fail("WriteFile");
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(file, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(written, 5u);
    CloseHandle(file);
    EXPECT_EQ(content("x.fhr"), "01234");
}

TEST_F(Files, ReadOnlyFileKeepsItsReading)
{
    put("gauges/x.fhr", "1.250000\r\n");
    make_read_only("gauges/x.fhr", true);
    EXPECT_EQ(GetFileAttributesA("gauges\\x.fhr"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));

    EXPECT_EQ(CreateFileA("gauges\\x.fhr", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileA("gauges\\x.fhr", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileA("gauges\\x.fhr"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(store("gauges\\x.fhr", "gauges\\x.new", "2.500000\r\n"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    DeleteFileA("gauges\\x.new");
    EXPECT_EQ(content("gauges/x.fhr"), "1.250000\r\n");

    HANDLE file = CreateFileA("gauges\\x.fhr", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    make_read_only("gauges/x.fhr", false);
    EXPECT_TRUE(DeleteFileA("gauges\\x.fhr"));
}

TEST_F(Files, NewFileMadeReadOnlyStillTakesItsFirstWriting)
{
    HANDLE file = CreateFileA("x.fhr", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "1", 1, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(GetFileAttributesA("x.fhr"), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    make_read_only("x.fhr", false);
}

struct DispositionCase {
    const char* name;
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;  // GetLastError() after the call
    const char* content_after;
};

const DispositionCase disposition_cases[] = {
    {"create new, missing", CREATE_NEW, false, true, NO_ERROR, ""},
    {"create new, there", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
    {"create always, missing", CREATE_ALWAYS, false, true, NO_ERROR, ""},
    {"create always, there", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
    {"open existing, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"open existing, there", OPEN_EXISTING, true, true, NO_ERROR, "old"},
    {"open always, missing", OPEN_ALWAYS, false, true, NO_ERROR, ""},
    {"open always, there", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
    {"truncate existing, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    {"truncate existing, there", TRUNCATE_EXISTING, true, true, NO_ERROR, ""},
    {"unknown disposition", 6, true, false, ERROR_INVALID_PARAMETER, "old"},
};

class Dispositions : public Files, public ::testing::WithParamInterface<DispositionCase> {};

TEST_P(Dispositions, CreateOrOpenAsDocumented)
{
    const DispositionCase& row = GetParam();
    if (row.exists) put("x.fhr", "old");
    process().last_error = 12345;
    HANDLE file = CreateFileA("x.fhr", GENERIC_READ | GENERIC_WRITE, 0, nullptr, row.disposition, 0, nullptr);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, row.opens);
    EXPECT_EQ(GetLastError(), row.error);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    if (row.content_after) EXPECT_EQ(content("x.fhr"), row.content_after);
    else EXPECT_FALSE(fs::exists(on_disk("x.fhr")));
}

INSTANTIATE_TEST_SUITE_P(Win32, Dispositions, ::testing::ValuesIn(disposition_cases));

TEST_F(Files, SharingModesAreHonoured)
{
    put("x.fhr", "old");
    HANDLE reader = CreateFileA("x.fhr", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);

    EXPECT_EQ(CreateFileA("x.fhr", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    HANDLE second = CreateFileA("x.fhr", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(DeleteFileA("x.fhr"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileExA("x.fhr", "y.fhr", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

    CloseHandle(second);
    CloseHandle(reader);
    EXPECT_TRUE(DeleteFileA("x.fhr"));
}

TEST_F(Files, ReadAndWrite)
{
    HANDLE file = CreateFileA("x.fhr", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "1.250000\r\n", 10, &done, nullptr));
    EXPECT_EQ(done, 10u);
    CloseHandle(file);
    file = CreateFileA("x.fhr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char text[16] = {};
    ASSERT_TRUE(ReadFile(file, text, 2, &done, nullptr));
    EXPECT_EQ(std::string(text, done), "1.");
    ASSERT_TRUE(ReadFile(file, text, sizeof text, &done, nullptr));
    EXPECT_EQ(std::string(text, done), "250000\r\n");
    ASSERT_TRUE(ReadFile(file, text, sizeof text, &done, nullptr));  // at the end: TRUE, nothing read
    EXPECT_EQ(done, 0u);
    CloseHandle(file);

    HANDLE reader = CreateFileA("x.fhr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ReadFile(reader, text, 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_FALSE(CloseHandle(reader));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, MovingOntoAnExistingFileNeedsReplaceExisting)
{
    put("a.fhr", "a");
    put("b.fhr", "b");
    EXPECT_FALSE(MoveFileExA("a.fhr", "b.fhr", 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(MoveFileExA("missing.fhr", "b.fhr", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFileExA("a.fhr", "nowhere\\b.fhr", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(MoveFileExA("a.fhr", "b.fhr", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(content("b.fhr"), "a");

    // MoveFileA never replaces.
    put("c.fhr", "c");
    EXPECT_FALSE(MoveFileA("b.fhr", "c.fhr"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileA("b.fhr", "d.fhr"));
    EXPECT_EQ(content("d.fhr"), "a");
}

TEST_F(Files, FoldersAndAttributes)
{
    EXPECT_EQ(GetFileAttributesA("gauges"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA("gauges\\x.fhr"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    fs::create_directory(on_disk("gauges"));
    EXPECT_EQ(GetFileAttributesA("Gauges"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(CreateFileA("gauges", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    put("gauges/x.fhr", "1");
    EXPECT_EQ(GetFileAttributesA("gauges\\x.fhr"), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
}

// Each file function switched to fail gives its failure result and code.
struct SwitchCase {
    const char* name;
    const char* function;
    DWORD (*act)();  // the result, as a number
    DWORD result;
    DWORD error;
};

const SwitchCase switch_cases[] = {
    {"CreateFileA", "CreateFileA",
     [] { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(CreateFileA("x.fhr", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))); },
     0xFFFFFFFF, ERROR_ACCESS_DENIED},
    {"DeleteFileA", "DeleteFileA", [] { return DWORD(DeleteFileA("x.fhr")); }, FALSE, ERROR_ACCESS_DENIED},
    {"MoveFileA", "MoveFileA", [] { return DWORD(MoveFileA("x.fhr", "z.fhr")); }, FALSE, ERROR_ACCESS_DENIED},
    {"MoveFileExA", "MoveFileExA", [] { return DWORD(MoveFileExA("x.fhr", "y.fhr", 0)); }, FALSE, ERROR_ACCESS_DENIED},
    {"GetFileAttributesA", "GetFileAttributesA", [] { return GetFileAttributesA("x.fhr"); }, INVALID_FILE_ATTRIBUTES,
     ERROR_ACCESS_DENIED},
};

class FileSwitches : public Files, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FileSwitches, FailAsDocumented)
{
    const SwitchCase& row = GetParam();
    put("x.fhr", "1");
    put("y.fhr", "2");
    process().fail(row.function);
    EXPECT_EQ(row.act(), row.result);
    EXPECT_EQ(GetLastError(), row.error);
    process().succeed(row.function);
    EXPECT_EQ(content("x.fhr"), "1");
}

INSTANTIATE_TEST_SUITE_P(Win32, FileSwitches, ::testing::ValuesIn(switch_cases));

TEST_F(Files, SwitchedHandleFunctionsFail)
{
    put("x.fhr", "1.250000");
    HANDLE file = CreateFileA("x.fhr", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char text[4];
    DWORD done = 0;
    for (const char* function : {"ReadFile", "FlushFileBuffers", "CloseHandle"}) process().fail(function);
    EXPECT_FALSE(ReadFile(file, text, sizeof text, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_FALSE(FlushFileBuffers(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    // A failed close still closes: what was written may not all be on disk.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    process().succeed("CloseHandle");
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
}

// A function this Windows lacks answers ERROR_CALL_NOT_IMPLEMENTED; the older ones still work.
TEST_F(Files, SwitchedWithAnErrorFailsWithThatError)
{
    put("x.fhr", "1");
    process().fail("MoveFileExA", ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_FALSE(MoveFileExA("x.fhr", "y.fhr", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(details("MoveFileExA").back(), "\"x.fhr\", \"y.fhr\", 0x1 -> FALSE, error 120");
    EXPECT_TRUE(MoveFileA("x.fhr", "y.fhr"));
    EXPECT_EQ(content("y.fhr"), "1");
}

// Stopped before its second call, the process writes nothing; Windows
// then closes what it left open.
TEST_F(Files, StoppedProcessDoesNothingFromTheStopOn)
{
    process().stop_before(1);
    HANDLE file = CreateFileA("x.fhr", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD written = 0;
    EXPECT_THROW(WriteFile(file, "1", 1, &written, nullptr), win32::ProcessStopped);
    EXPECT_TRUE(WriteFile(file, "2", 1, &written, nullptr));  // a stop comes once
    process().close_files();
    EXPECT_EQ(process().alive(), std::vector<std::string>{});
    EXPECT_EQ(content("x.fhr"), "2");
}

}  // namespace
