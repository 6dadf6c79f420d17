// gaugehost inspect: a module file described without running it.

#include "host/cli/command.h"
#include "host/core/inspect.h"

#include <cstdio>
#include <memory>
#include <string>

namespace cli {
namespace {

// Status 1 either when the file is no gauge module (InspectError) or when it is described but has
// read-only records; other exceptions reach main.
int inspect(const std::string& file)
{
    try {
        const host::InspectedModule module = host::inspect_module_file(file);
        std::fputs(host::describe(module).c_str(), stdout);
        if (module.read_only_records.empty()) return 0;
        // Only the first record is named here; the others are already in the description printed
        // above.
        std::fprintf(stderr, "gaugehost: %s: not sound: %s%s\n", file.c_str(), module.read_only_records.front().c_str(),
                     module.read_only_records.size() > 1 ? " (and more, listed above)" : "");
        return 1;
    } catch (const host::InspectError& error) {
        std::fprintf(stderr, "gaugehost: %s: not a gauge module: %s\n", file.c_str(), error.what());
        return 1;
    }
}

}  // namespace

Command add_inspect(CLI::App& app)
{
    // Shared so the FILE text outlives parsing and reaches the run lambda.
    auto file = std::make_shared<std::string>();
    CLI::App* inspect_command = app.add_subcommand("inspect", "describe a gauge module file without running it");
    inspect_command->add_option("FILE", *file, "a .gau file, or a module built for this machine")->required();
    return {inspect_command, [file] { return inspect(*file); }};
}

}  // namespace cli
