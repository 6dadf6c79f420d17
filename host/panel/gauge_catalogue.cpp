#include "host/panel/gauge_catalogue.h"

#include "host/core/host.h"
#include "host/drawing/render.h"
#include "host/panel/gauge_parameters.h"
#include "panel/parameter_text.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace host {
namespace {

const char* kind_name(TokenKind kind)
{
    switch (kind) {
    case TokenKind::number:
        return "number";
    case TokenKind::whole:
        return "whole number";
    case TokenKind::text:
        return "text";
    }
    return "";
}

void describe_tokens(std::ostream& out, std::string_view gauge)
{
    std::vector<const Token*> read;
    for (const Token& token : gauge_tokens().all()) {
        if (std::find(token.read_by.begin(), token.read_by.end(), gauge) != token.read_by.end()) read.push_back(&token);
    }
    if (read.empty()) {
        out << "Reads no host value.\n\n";
        return;
    }
    out << "| Token | Kind | Host value | Unit and sign |\n|---:|---|---|---|\n";
    for (const Token* token : read) {
        out << "| " << token->number << " | " << kind_name(token->kind) << " | " << token->name << " | "
            << token->unit << " |\n";
    }
    out << '\n';
}

void describe_parameters(std::ostream& out, const GaugeParameters& parameters)
{
    out << "Parameter text:\n\n| Key | Counts | Value | What the gauge does | Without the key |\n"
           "|---|---|---|---|---|\n";
    for (const panel::ParameterKey& key : parameters.text->keys) {
        const std::string letter = "`" + std::string(key.key) + "`";
        out << "| " << (key.key.empty() ? "(none)" : letter) << " | "
            << (key.key.empty() ? "the whole text" : (key.every_occurrence ? "every " : "the first ") + letter)
            << " | " << key.value << " | " << key.effect << " | " << key.without << " |\n";
    }
    out << "\nWithout a parameter text " << parameters.text->when_empty << ".\n\n";
    out << "Example: `" << parameters.example << "`\n\n";
}

void describe_directory(std::ostream& out, std::span<const panel::DirectoryName> directory, const char* number)
{
    out << "| Name | " << number << " |\n|---|---:|\n";
    for (const panel::DirectoryName& entry : directory) out << "| " << entry.name << " | " << entry.number << " |\n";
    out << '\n';
}

}  // namespace

std::string describe_gauges(const std::vector<std::string>& module_paths)
{
    std::ostringstream out;
    out << "# The gauges and their parameter texts\n\n"
           "Written by `gaugehost gauges` from the modules and their own tables; a test fails when this file and\n"
           "the command's output differ. A default width is in millimetres (in a panel configuration, design\n"
           "units); the size in pixels is the gauge's background bitmap's. The host values are what\n"
           "`--set TOKEN=VALUE` changes, in the kind it takes.\n\n";
    Host host;
    Renderer renderer;
    for (const std::string& path : module_paths) {
        const Module& module = host.load(path);
        out << "## " << std::filesystem::path(path).stem().string() << "\n\n";
        for (const GaugeDescription& description : module.gauges()) {
            PlacedGauge& gauge = host.place(module, description.name);
            const frame::Size size = renderer.gauge_size(gauge);
            out << "### " << description.name << "\n\nDefault width " << description.default_width_mm << " mm, "
                << size.width << " x " << size.height << " pixels.\n\n";
            describe_tokens(out, description.name);
            if (const GaugeParameters* parameters = parameters_of(description.name)) {
                describe_parameters(out, *parameters);
            }
        }
    }
    out << "## Names in parameter texts\n\n"
           "A value names the first of these that it begins with; any other value is read as a number.\n\n"
           "Panel windows:\n\n";
    describe_directory(out, panel::panel_window_directory(), "Panel window ident");
    out << "Tooltips:\n\n";
    describe_directory(out, panel::tooltip_directory(), "Tooltip id");
    return out.str();
}

}  // namespace host
