#pragma once

// Runs gaugehost as a user runs it, from the build's program folder.

#include "host/core/module_loader.h"

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

struct Outcome {
    int status;
    std::string output;  // standard output and error together
};

inline Outcome gaugehost(const std::string& arguments)
{
    const std::filesystem::path program =
        std::filesystem::path(host::module_beside_program("gaugehost")).parent_path() / "gaugehost";
    FILE* pipe = popen((program.string() + " " + arguments + " 2>&1").c_str(), "r");
    Outcome run = {.status = -1, .output = {}};
    if (!pipe) return run;
    char chunk[4096];
    while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) run.output.append(chunk, got);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
