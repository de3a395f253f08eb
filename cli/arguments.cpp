/*
 * Splits a command line into options and operands against a list of option specs, and parses the
 * values they carry: decimals, whole numbers, and lengths ending in a two-letter unit, which are
 * then converted to hundredths of a millimetre. Printable escapes control characters and broken
 * UTF-8 as \xHH so that user text can go into messages. SummaryStream sends the summary to stderr
 * when the output file is the same file stdout already points to.
 */
#include "cli/arguments.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/units.h"

namespace {

// Linear search; with duplicate long names the first spec wins.
const OptionSpec* FindLong(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const OptionSpec& spec : specs) {
        if (spec.longName == name) {
            return &spec;
        }
    }
    return nullptr;
}

const OptionSpec* FindShort(const std::vector<OptionSpec>& specs, char name) {
    for (const OptionSpec& spec : specs) {
        // A shortName of 0 means the spec has no short form, so it never matches.
        if (spec.shortName != 0 && spec.shortName == name) {
            return &spec;
        }
    }
    return nullptr;
}

}  // namespace

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            return true;
        }
        // Anything after "--" is an operand, so "--help" there does not count as help; "-hx" is
        // not help either.
        if (arg == "--") {
            break;
        }
    }
    return false;
}

std::optional<UsageError> ParseCommandLine(const std::vector<std::string>& args,
                                           const std::vector<OptionSpec>& specs,
                                           ParsedCommandLine& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every remaining argument is taken as an operand verbatim, even one that starts with '-'.
        if (arg == "--") {
            parsed.operands.insert(parsed.operands.end(), args.begin() + i + 1, args.end());
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);  // "-" alone is an operand too
            continue;
        }
        const OptionSpec* spec = nullptr;
        std::string value;
        bool hasValue = false;
        std::string shown;  // the option as the user wrote it, for messages
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            // With npos the whole rest is taken; otherwise the count is equals - 2. For
            // "--lpi=60", equals is 5, so the name is substr(2, 3) = "lpi" and the value is "60".
            const std::string name =
                arg.substr(2, equals == std::string::npos ? equals : equals - 2);
            shown = "--" + name;
            spec = FindLong(specs, name);
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
                hasValue = true;
            }
        } else {
            // A short option's value may be attached: "-d720" gives "-d" with value "720". Flags
            // are not bundled: "-ab" reads "b" as the value of -a.
            shown = arg.substr(0, 2);
            spec = FindShort(specs, arg[1]);
            if (arg.size() > 2) {
                value = arg.substr(2);
                hasValue = true;
            }
        }
        if (spec == nullptr) {
            return UsageError{"unknown option " + shown};
        }
        if (!spec->takesValue) {
            if (hasValue) {
                return UsageError{shown + " takes no value"};
            }
        } else if (!hasValue) {
            // The next argument becomes the value even when it starts with '-'.
            if (i + 1 >= args.size()) {
                return UsageError{shown + " needs a value"};
            }
            value = args[++i];
        }
        // Recorded under the long name, so short and long forms look the same; repeated options
        // are all kept, in order.
        parsed.options.push_back({spec->longName, value});
    }
    return std::nullopt;
}

bool ParseDecimal(const std::string& text, double& value) {
    // from_chars is locale-independent: "." is the decimal point under every locale, and it
    // accepts neither blanks, nor a leading "+", nor hexadecimal digits.
    const char* first = text.data();
    const char* last = first + text.size();
    double parsed = 0.0;
    const std::from_chars_result result = std::from_chars(first, last, parsed);
    // Rejects an empty string, trailing text, out-of-range values (from_chars reports
    // result_out_of_range), and "inf" or "nan".
    if (text.empty() || result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseWholeNumber(const std::string& text, std::uint64_t& value) {
    if (text.empty()) {
        return false;
    }
    // Digits only, so signs and blanks fail; an overflow fails at from_chars.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const char* last = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), last, value);
    return result.ec == std::errc() && result.ptr == last;
}

bool ParseLength(const std::string& text, double& value, int& unit) {
    // The shortest accepted text is one digit plus the two-letter unit name.
    if (text.size() < 3) {
        return false;
    }
    const int parsedUnit = ParseUnitName(text.substr(text.size() - 2));
    if (parsedUnit < 0) {
        return false;
    }
    std::string number = text.substr(0, text.size() - 2);
    // "85 cm" gives a number of "85 " trimmed to "85". Only spaces before the unit are stripped; a
    // leading space fails ParseDecimal.
    while (!number.empty() && number.back() == ' ') {
        number.pop_back();
    }
    double parsed = 0.0;
    // The negated comparison rejects zero and negative numbers.
    if (!ParseDecimal(number, parsed) || !(parsed > 0.0)) {
        return false;
    }
    value = parsed;
    unit = parsedUnit;
    return true;
}

std::int64_t LengthInHundredthsOfMm(double value, int unit) {
    const double scaled =
        std::trunc(value * HundredthsOfMmPerUnit(IsLengthUnit(unit) ? unit : kUnitMillimetre));
    // Written negated so that NaN also fails; anything outside the 32-bit range returns -1.
    if (!(scaled >= std::numeric_limits<std::int32_t>::min() &&
          scaled <= std::numeric_limits<std::int32_t>::max())) {
        return -1;
    }
    return static_cast<std::int64_t>(scaled);
}

namespace {

// The length of the UTF-8 character that starts at text[at], or 0 when no valid one does.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // Continuation bytes 80 to BF, C0, C1 and F5 and above cannot start a character and give 0.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string Printable(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t length = Utf8Length(text, at);
        // C0 controls and DEL, and the C1 controls U+0080 to U+009F (C2 80 to C2 9F).
        const bool control =
            byte < 0x20 || byte == 0x7F ||
            (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
        if (length == 0 || control) {
            // An invalid byte is escaped alone and the scan resumes at the next byte, so one bad
            // byte does not swallow the character after it. A control character such as C2 85 has
            // both of its bytes escaped.
            length = length == 0 ? 1 : length;
            for (std::size_t i = 0; i < length; ++i) {
                const auto escaped = static_cast<unsigned char>(text[at + i]);
                out += "\\x";
                out += kHex[escaped >> 4];
                out += kHex[escaped & 0x0F];
            }
        } else {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

std::FILE* SummaryStream(const std::string& output) {
    struct stat target;
    struct stat out;
    // A matching device and inode means the output file is stdout's target. If the output does not
    // exist yet, stat fails and stdout is used.
    if (::stat(output.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
        target.st_dev == out.st_dev && target.st_ino == out.st_ino) {
        return stderr;
    }
    return stdout;
}
