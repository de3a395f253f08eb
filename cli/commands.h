// The subcommands of tavelin-cli. Each takes the words after its name and returns the exit
// status: 0 success, 1 a file that cannot be read or written, 2 bad usage.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunCompose(const std::vector<std::string>& args);
int RunCalc(const std::vector<std::string>& args);
int RunInterlace(const std::vector<std::string>& args);
int RunChart(const std::vector<std::string>& args);

// The full help text.
void PrintHelp(std::FILE* stream);
// The help of `chart`: both charts, or the one named ("pitch", "order").
void PrintChartHelp(std::FILE* stream, const std::string& which);
// Prints "tavelin-cli: MESSAGE" and the short usage on stderr; returns kExitUsage.
int ReportUsageError(const UsageError& error);
