// Command-line parsing shared by the subcommands of tavelin-cli: options with values, and the
// numbers and sizes they carry. Numbers always use "." as the decimal point, whatever the locale.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/units.h"

// A usage error: what is wrong, naming the option. The caller prints it with the usage text and
// exits with status 2.
struct UsageError {
    std::string message;
};

// One option of a subcommand. Long options are given as "--name VALUE" or "--name=VALUE", the
// short form as "-x VALUE" or "-xVALUE".
struct OptionSpec {
    std::string longName;  // without the leading "--"
    char shortName = 0;    // 0: none
    bool takesValue = true;
};

struct ParsedOption {
    std::string longName;
    std::string value;  // empty for an option without a value
};

struct ParsedCommandLine {
    std::vector<ParsedOption> options;  // in the order given
    std::vector<std::string> operands;  // everything that is not an option; all after "--"
};

// Splits `args` (the words after the subcommand) into options and operands. Options may stand
// before, between or after the operands. Returns a UsageError for an unknown option or a missing
// value.
std::optional<UsageError> ParseCommandLine(const std::vector<std::string>& args,
                                           const std::vector<OptionSpec>& specs,
                                           ParsedCommandLine& parsed);

// True when --help or -h stands among `args` before any "--": it wins over every other word, even
// one that would be a usage error.
bool AsksForHelp(const std::vector<std::string>& args);

// A decimal number: the whole text, finite, "." as decimal point, an optional exponent, no
// leading or trailing blanks. False for anything else.
bool ParseDecimal(const std::string& text, double& value);

// A whole number of decimal digits only (no sign, no blanks). False for anything else and for
// values that do not fit in 64 bits.
bool ParseWholeNumber(const std::string& text, std::uint64_t& value);

// A length with its unit: a decimal number followed by "mm", "cm" or "in" ("105.83mm", "10.5cm",
// "4.2in"; blanks between number and unit are allowed). The value must be above 0.
bool ParseLength(const std::string& text, double& value, int& unit);

// A length in hundredths of a millimetre (mm x 100, cm x 1000, inch x 2540), truncated toward zero
// as the document converts it for saving; -1 when it does not fit in a signed 32-bit integer.
std::int64_t LengthInHundredthsOfMm(double value, int unit);

// `text` as it can be shown on a terminal: control characters (C0, DEL, C1) and bytes that are no
// part of a UTF-8 character become \xHH, so that a file name cannot move the cursor, change
// colours or retitle the window. Everything else, Japanese names among it, stays as it is.
std::string Printable(const std::string& text);

// Where a command prints its summary after writing `output`: standard error when the output is
// standard output itself (`-o /dev/stdout` into a pipe), so that the text does not land inside the
// image; standard output otherwise.
std::FILE* SummaryStream(const std::string& output);
