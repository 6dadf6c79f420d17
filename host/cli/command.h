#pragma once

// What every subcommand of gaugehost is made of: the subcommand added to the
// program's command line with its options, and what runs when it is chosen.
// Each subcommand lives in a file of its own; main.cpp only dispatches.

#include "host/flightgear/flightgear_link.h"
#include "host/panel/panel.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cli {

struct Command {
    CLI::App* app;
    // The exit status; throws std::exception with a one-line reason.
    std::function<int()> run;
};

Command add_sweep(CLI::App& app);
Command add_gps(CLI::App& app);
Command add_render(CLI::App& app);
Command add_panel(CLI::App& app);
Command add_check(CLI::App& app);
Command add_serve(CLI::App& app);
Command add_play(CLI::App& app);
Command add_record(CLI::App& app);
Command add_gauges(CLI::App& app);
Command add_inspect(CLI::App& app);

// Declared first in a command, so it runs last: after every picture and
// renderer are gone.
struct FontCacheRelease {
    ~FontCacheRelease();
};

// --set TOKEN=VALUE, given any number of times.
void add_settings_option(CLI::App* command, std::vector<std::string>& settings);
// --flightgear PORT: the loopback UDP port that takes FlightGear's packets;
// the changes of its controls go to its property server on PORT + 1.
CLI::Option* add_flightgear_option(CLI::App* command, int& port, const char* what);
host::FlightGearLink flightgear_link(int port);

// --folder: the folder that stands for the simulator's folder.
void add_folder_option(CLI::App* command, std::string& folder, const char* default_is);

// The folder that stands for the simulator's folder; throws for one that is not there.
std::filesystem::path simulator_folder(const std::string& folder);

// What the commands that run a panel configuration share.
struct PanelRequest {
    std::string configuration;
    std::string output;  // a folder; empty: beside the program
    std::vector<std::string> settings;
    std::string folder;
    bool native = false;
};

// --folder and --native.
void add_panel_options(CLI::App* command, PanelRequest& request);
host::PanelOptions panel_options(const PanelRequest& request);

bool any_error(const std::vector<host::Finding>& findings);
void print_findings(const host::Panel& panel, const std::vector<host::Finding>& findings, FILE* out);

}  // namespace cli
