// tavelin-cli: the composition, print-ready interlacing, the calibration charts and the size
// calculator of tavelin from the command line.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "cli/commands.h"

#ifndef TAVELIN_VERSION
// When the build defines no version, --version prints "tavelin-cli unknown".
#define TAVELIN_VERSION "unknown"
#endif

// Writes the full help to `stream`; RunCommand calls it with stdout for --help, -h and help. The
// ranges and defaults written here repeat the parsers' checks: --lpi and --phase match the checks
// and messages in TakeLensOption. The --profile and --job text describes the precedence that
// FinishLensOptions and TakeJob keep, so a change on either side needs the other.
void PrintHelp(std::FILE* stream) {
    std::fputs(
        "usage: tavelin-cli compose [options] -o OUTPUT FRAME...\n"
        "       tavelin-cli interlace -o OUT --lpi L --dpi D[xD] (--width SIZE | --height SIZE |\n"
        "                             both) [options] FRAME...\n"
        "       tavelin-cli chart pitch -o OUT --dpi D --from A --to B --step S --width SIZE\n"
        "                               --height SIZE [options]\n"
        "       tavelin-cli chart order -o OUT --frames N --lpi L --dpi D[xD] --width SIZE\n"
        "                               --height SIZE [options]\n"
        "       tavelin-cli calc --lpi X --ppl N (--size SIZE | --pixels N [--unit mm|cm|in])\n"
        "       tavelin-cli --help | --version\n"
        "\n"
        "compose: interlace the frames (BMP, JPEG or PNG files) into one composite and save it\n"
        "  -o, --output PATH        the output file (required)\n"
        "  --format bmp|png|jpeg    output format (default: from the extension of the output:\n"
        "                           .bmp, .png, .jpg or .jpeg)\n"
        "  --lpi X                  lens pitch in lines per inch, 1 to 250 (default 30)\n"
        "  --ppl N                  pixels per lens, 1 to 10000 (default 1)\n"
        "  --direction vertical|horizontal\n"
        "                           lens direction: bands of columns or of rows (default "
        "vertical)\n"
        "  --max-pixels N           the largest frame (and composite) taken, in pixels\n"
        "                           (default 268435456, 2^28); a larger one is refused\n"
        "  --width SIZE, --height SIZE\n"
        "                           finished size with its unit: 105.83mm, 10.5cm, 4.2in\n"
        "                           (default: derived from the frames, --ppl and --lpi, in mm)\n"
        "  Band b (of --ppl columns or rows) comes from frame b mod n, n frames in the order\n"
        "  given; the composite is as wide and as tall as the largest frame, white where a frame\n"
        "  does not reach. The output records the resolution that prints it at the finished size.\n"
        "\n"
        "interlace: the frames resampled to the printer's own dots and laid under lenses of any\n"
        "pitch, written as a print-ready TIFF, PNG, JPEG or BMP\n"
        "  tavelin-cli interlace -o OUT --lpi L --dpi D[xD] (--width SIZE | --height SIZE | both)\n"
        "    [--direction vertical|horizontal] [--reverse | --no-reverse] [--phase P]\n"
        "    [--mirror | --no-mirror] [--sampling nearest|blend] [--margin SIZE] [--bleed SIZE]\n"
        "    [--profile FILE] [--crop LEFT,TOP,WIDTH,HEIGHT] [--format tiff|png|jpeg|bmp]\n"
        "    [--compression none|deflate|lzw] [--quality Q] [--max-pixels N] FRAME...\n"
        "  tavelin-cli interlace --job FILE [-o OUT] [options] [FRAME...]\n"
        "  -o, --output PATH        the output file (required); the format from its extension\n"
        "                           (.tif, .tiff, .png, .jpg, .jpeg, .bmp) unless --format\n"
        "  --lpi L                  lens pitch in lines per inch, above 0 to 1000, any decimals\n"
        "  --dpi D or DxD           printer resolution, 1 to 9600 (e.g. 720 or 1440x720)\n"
        "  --width SIZE, --height SIZE\n"
        "                           finished size (300mm, 30cm, 12in); one alone takes the other\n"
        "                           from the frames' aspect ratio\n"
        "  --direction vertical|horizontal\n"
        "                           lens direction: strips are columns or rows (default "
        "vertical)\n"
        "  --reverse, --no-reverse  the last frame first under every lens (default: the first)\n"
        "  --phase P                where the lenses start, in lenses, 0 to below 1 (default 0)\n"
        "  --mirror, --no-mirror    flip the output left to right, to print on the back of film\n"
        "                           (default: not flipped)\n"
        "  --sampling nearest|blend each dot shows the frame at its centre (default), or the\n"
        "                           frames mixed by how much of the dot their strips cover\n"
        "  --margin SIZE            a white margin this wide on every side (0, or at least\n"
        "                           3mm) with alignment bars that continue the lens grid (in the\n"
        "                           margins across the strips) and crop marks at the corners\n"
        "  --bleed SIZE             the image carried this far past the trim lines into the\n"
        "                           margin (at most the margin less 3mm), so a cut slightly off\n"
        "                           leaves no white edge\n"
        "  --profile FILE           a lens profile: `key = value` lines for lpi, dpi, direction,\n"
        "                           phase, reverse, mirror, sampling, margin and bleed; options\n"
        "                           given here win over the file's keys\n"
        "  --job FILE               a saved job (.tavelin): its frames, lens keys, finished\n"
        "                           size and output, each taken where the command line (and\n"
        "                           --profile) leave it out\n"
        "  --crop LEFT,TOP,WIDTH,HEIGHT\n"
        "                           write only this part of the print (sizes from its top-left\n"
        "                           corner, e.g. 2in,1in,3in,2in), dot for dot as in the whole\n"
        "  --compression none|deflate|lzw  TIFF only (default none)\n"
        "  --quality Q              JPEG only, 1 to 100 (default 95; always 4:4:4)\n"
        "  --max-pixels N           refuse frames of more than N pixels\n"
        "  All frames must be of one pixel size; frame 1 takes the first strip of every lens.\n"
        "\n",
        stream);
    // The chart section sits between the compose and interlace help and the calc help, so the
    // commands appear in the order of the usage lines above.
    PrintChartHelp(stream, "");
    std::fputs(
        "\n"
        "calc: the pixels the frames need for a finished size, or the other way round\n"
        "  --lpi X                  lens pitch in lines per inch, 1 to 250\n"
        "  --ppl N                  pixels per lens, 1 to 10000\n"
        "  --size SIZE              a finished size (105.83mm, 10.5cm, 4.2in): prints the pixels\n"
        "  --pixels N               a pixel count: prints the finished size\n"
        "  --unit mm|cm|in          unit of the size printed for --pixels (default mm)\n"
        "\n"
        "Exit status: 0 done; 1 a frame cannot be loaded, the output cannot be written or\n"
        "memory ran out; 2 bad usage.\n",
        stream);
}

// Writes the message and a short usage to stderr and returns kExitUsage, so a caller can return
// its result straight away, as RunCommand does. The message goes through Printable before
// printing. The short usage lists only the required interlace options; the full list is in
// PrintHelp.
int ReportUsageError(const UsageError& error) {
    std::fprintf(
        stderr,
        "tavelin-cli: %s\n"
        "usage: tavelin-cli compose [options] -o OUTPUT FRAME...\n"
        "       tavelin-cli interlace -o OUT --lpi L --dpi D (--width SIZE | --height SIZE) "
        "FRAME...\n"
        "       tavelin-cli chart pitch|order -o OUT ... (see 'tavelin-cli chart --help')\n"
        "       tavelin-cli calc --lpi X --ppl N (--size SIZE | --pixels N)\n"
        "Try 'tavelin-cli --help' for more.\n",
        Printable(error.message).c_str());
    return kExitUsage;
}

namespace {

// Dispatches on argv[1]. The help and version forms are recognised only there, so "tavelin-cli
// interlace --help" goes to RunInterlace with "--help" among its arguments.
int RunCommand(int argc, char** argv) {
    // No arguments at all is a usage error, not a request for the help.
    if (argc < 2) {
        return ReportUsageError({"no command given"});
    }
    const std::string command = argv[1];
    // The arguments after the command: for "tavelin-cli interlace -o out.tif a.png b.png" they are
    // {"-o", "out.tif", "a.png", "b.png"}.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        PrintHelp(stdout);
        return kExitOk;
    }
    // The version goes to stdout, as the help does, and both end with kExitOk.
    if (command == "--version") {
        std::printf("tavelin-cli %s\n", TAVELIN_VERSION);
        return kExitOk;
    }
    // Each command parses its own arguments and returns its exit status, which main passes on
    // unchanged.
    if (command == "compose") {
        return RunCompose(args);
    }
    if (command == "interlace") {
        return RunInterlace(args);
    }
    if (command == "chart") {
        return RunChart(args);
    }
    if (command == "calc") {
        return RunCalc(args);
    }
    // An unknown command is a usage error, with its name quoted in the message.
    return ReportUsageError({"unknown command '" + command + "'"});
}

}  // namespace

// Every command runs inside this try, so an exception that escapes any of them ends as a message
// on stderr and kExitFailure rather than an abort.
int main(int argc, char** argv) {
    // Running out of memory is reported as such wherever it happens, never as a fault of a file.
    try {
        // std::bad_alloc is itself a std::exception, so its handler must come first to give the
        // plain out-of-memory message; if the two were swapped, the general handler would catch
        // it.
        return RunCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tavelin-cli: out of memory\n", stderr);
    } catch (const std::exception& error) {
        // Any other standard exception is reported with its what() text.
        std::fprintf(stderr, "tavelin-cli: %s\n", error.what());
    }
    // Reached only after one of the handlers above; a command that returns normally passes its own
    // exit status through.
    return kExitFailure;
}
