// Every command that README.md and docs/*.md show is run as shown and must
// succeed: each line of a ```sh block, and each "$ " line of a ```console
// block, whose next lines up to the next "$ " are what it must print. The
// commands run from a scratch folder that looks like the top folder: its
// own copies of docs/ and examples/ (which a command may write into), the
// other folders of the source, and build/native as this test's own build.
// A server is stopped once it says where it serves; a transcript must print
// exactly what it shows, whatever its exit status. The few commands that
// cannot run inside the test command are listed below with the reason.

#include "tests/files.h"
#include "tests/project_files.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using project_files::source;
const std::filesystem::path build = GAUGE_BUILD_DIR;

// Commands shown but not run here, by how they begin.
const std::map<std::string, std::string> not_run_here = {
    {"scripts/test.sh", "the test command itself: CI runs it"},
    {"ctest ", "runs tests of the test command, which runs each of them itself"},
    {"scripts/run.sh", "the main command: it builds every tree, and CI's clean clone runs the test command"},
    {"scripts/bench.sh", "a release build and minutes of benchmarks"},
    {"node benchmarks/", "a benchmark of minutes"},
    {"scripts/release.sh",
     "builds the commit from scratch, minutes; the test command packs and checks the archive from its own builds "
     "(ctest's release_archive, scripts/pack-release.sh)"},
    {"scripts/check-reproducible.sh",
     "two builds from scratch, many minutes; the test command checks the .gau files for a time stamp and build "
     "folders instead (tests/inspect_test.cpp)"},
    {"build/native/bin/panel_load", "a load of minutes: hundreds of viewers while a flight plays"},
};

struct DocumentedCommand {
    std::string file;
    int line;
    std::string command;
    std::optional<std::string> prints;  // a transcript's output
};

// "a \\\n b" is one command; " # words" after it is a comment.
std::string without_comment(const std::string& line)
{
    bool quoted = false;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == quote) quoted = false;
        } else if (c == '\'' || c == '"') {
            quoted = true;
            quote = c;
        } else if (c == '#' && (i == 0 || line[i - 1] == ' ')) {
            return line.substr(0, line.find_last_not_of(' ', i == 0 ? 0 : i - 1) + (i == 0 ? 0 : 1));
        }
    }
    return line;
}

std::vector<DocumentedCommand> commands_of(const std::filesystem::path& file)
{
    std::vector<DocumentedCommand> found;
    std::istringstream text(file_text(file));
    const std::string name = std::filesystem::relative(file, source).string();
    std::string line;
    std::string block;  // the open block's language; empty outside a block
    bool in_block = false;
    int number = 0;
    std::string pending;
    int pending_line = 0;
    while (std::getline(text, line)) {
        ++number;
        if (line.starts_with("```")) {
            in_block = !in_block;
            block = in_block ? line.substr(3) : "";
            continue;
        }
        if (!in_block) continue;
        if (block == "sh") {
            if (pending.empty()) pending_line = number;
            std::string command = without_comment(line);
            const bool continued = command.ends_with("\\");
            if (continued) command.pop_back();
            pending += command;
            if (continued) continue;
            if (pending.find_first_not_of(' ') != std::string::npos) found.push_back({name, pending_line, pending, {}});
            pending.clear();
        } else if (block == "console") {
            if (line.starts_with("$ ")) {
                found.push_back({name, number, line.substr(2), std::string()});
            } else if (!found.empty() && found.back().prints) {
                *found.back().prints += line + "\n";
            }
        }
    }
    return found;
}

struct ShellRun {
    int status;
    std::string output;
    bool stopped;  // a server, stopped once it said where it serves
};

// Runs the command with sh in the folder; a server is stopped once its first
// line is out, anything else after `limit`.
ShellRun run_shell(const std::string& command, const std::filesystem::path& folder, std::chrono::seconds limit)
{
    int out[2];
    if (pipe(out) != 0) return {-1, "no pipe", false};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    const std::string path = (folder / "build" / "native" / "bin").string() + ":" + getenv("PATH");
    const std::string path_variable = "PATH=" + path;
    std::vector<std::string> environment = {path_variable, "HOME=" + folder.string(), "LANG=C.UTF-8"};
    std::vector<char*> environment_pointers;
    for (std::string& variable : environment) environment_pointers.push_back(variable.data());
    environment_pointers.push_back(nullptr);
    const char* arguments[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/bin/sh", &actions, &attributes, const_cast<char**>(arguments),
                                    environment_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {-1, "cannot start /bin/sh", false};
    }

    const bool server = command.find("gaugehost serve") != std::string::npos;
    ShellRun run = {-1, "", false};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable = {.fd = out[0], .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[4096];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        run.output.append(chunk, static_cast<std::size_t>(got));
        if (server && run.output.find('\n') != std::string::npos) {
            run.stopped = true;
            break;
        }
    }
    if (run.stopped || std::chrono::steady_clock::now() >= deadline) kill(-child, SIGTERM);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

// The scratch top folder.
std::filesystem::path top_folder()
{
    const std::filesystem::path top = std::filesystem::path(::testing::TempDir()) / "documented-commands";
    std::filesystem::remove_all(top);
    std::filesystem::create_directories(top / "build");
    for (const auto& entry : std::filesystem::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (name == "build" || name.starts_with(".")) continue;
        if (name == "docs" || name == "examples") {
            std::filesystem::copy(entry.path(), top / name, std::filesystem::copy_options::recursive);
        } else {
            std::filesystem::create_directory_symlink(entry.path(), top / name);
        }
    }
    std::filesystem::create_directory_symlink(build, top / "build" / "native");
    std::filesystem::create_directory_symlink(source / "build" / "windows", top / "build" / "windows");
    return top;
}

class DocumentedCommands : public ::testing::TestWithParam<std::string> {};

TEST_P(DocumentedCommands, RunAsShown)
{
    const std::filesystem::path top = top_folder();
    const std::vector<DocumentedCommand> commands = commands_of(source / GetParam());
    for (const DocumentedCommand& shown : commands) {
        const auto skipped = std::find_if(not_run_here.begin(), not_run_here.end(),
                                          [&](const auto& row) { return shown.command.starts_with(row.first); });
        if (skipped != not_run_here.end()) continue;
        SCOPED_TRACE(shown.file + ":" + std::to_string(shown.line) + ": " + shown.command);
        // A server takes any free port, so that a port in use cannot stop it.
        std::string command = shown.command;
        if (command.find("gaugehost serve") != std::string::npos) command += " --port 0";
        const ShellRun run = run_shell(command, top, std::chrono::seconds(120));
        if (run.stopped) {
            EXPECT_NE(run.output.find("serving"), std::string::npos) << run.output;
        } else if (shown.prints) {
            EXPECT_EQ(run.output, *shown.prints);
        } else {
            EXPECT_EQ(run.status, 0) << run.output;
        }
    }
}

std::vector<std::string> documents()
{
    std::vector<std::string> files = {"README.md"};
    for (const auto& entry : std::filesystem::directory_iterator(source / "docs")) {
        if (entry.path().extension() == ".md") files.push_back("docs/" + entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocumentedCommands, ::testing::ValuesIn(documents()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
