// quimbel-pack: builds, lists, extracts from and checks the module's resource archive.
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/pack/PackCommands.h"

// Declares the subcommands with their options bound to local variables, lets CLI11 fill these,
// then calls the one command that was named and returns its result as the exit code.
int main(int argc, char** argv) {
    CLI::App app{"Builds, lists, extracts from and checks the resource archive kyr_Quimbel.dat.",
                 "quimbel-pack"};
    // Exactly one subcommand must be given; none or two is a parse error.
    app.require_subcommand(1);

    // CLI11 keeps references to these variables, so they have to live until parse has run. Several
    // subcommands bind the same variable, which works because a single one is parsed per run.
    std::string dir, archive, out, name;
    bool raw = false, keepMedia = false, json = false, prune = false;
    // 0 is handed on when -j is not given and stands for one per processor.
    unsigned jobs = 0;

    CLI::App* create = app.add_subcommand(
        "create", "Pack every file below DIR into OUT: entry names are the paths relative to DIR "
                  "with \"\\\" between folders, in Windows-1250; .txt files are converted from "
                  "UTF-8 to Windows-1250.");
    // A required option counts only when its own subcommand is on the command line, so DIR here
    // does not trouble "list".
    create->add_option("DIR", dir, "folder whose files become the entries")->required();
    create->add_option("OUT", out, "archive to write, e.g. kyr_Quimbel.dat")->required();
    create->add_flag("--raw", raw, "store every file's bytes unchanged, .txt files included");
    create->add_flag("--keep-media", keepMedia,
                     "store JPEGs and WAVs unchanged (no shrinking of large photos, no sound conversion)");

    CLI::App* list = app.add_subcommand(
        "list", "Print the directory as the module's reader holds it: sorted, lower-cased names.");
    list->add_option("ARCHIVE", archive, "archive to read")->required();
    list->add_flag("--json", json, "one JSON array of {name, kind, offset, size}, names in UTF-8");

    CLI::App* extract = app.add_subcommand("extract", "Write the bytes of one entry.");
    extract->add_option("ARCHIVE", archive, "archive to read")->required();
    extract->add_option("NAME", name, "entry name, any letter case; \"/\" may stand for \"\\\"")->required();
    // Without -o the variable stays empty, and PackExtract receives it that way.
    extract->add_option("-o,--output", out, "file to write (default: standard output)");

    CLI::App* voice = app.add_subcommand(
        "voice",
        "Speak every sentence and prompt sound that the material DIR/Quimbel.txt names and DIR lacks, "
        "with espeak-ng's Polish voice, as 44,100 Hz 16-bit mono WAV (sox): wav/quimp/ for the "
        "sentences, wav/quimn/ for the prompts of items whose only gap is the last word.");
    voice->add_option("DIR", dir, "content folder holding Quimbel.txt")->required();
    voice->add_option("-j,--jobs", jobs, "sounds made side by side (default: one per processor)");
    voice->add_flag("--prune", prune, "remove sentence and prompt sounds that no item names any more");

    // The screen size is preset so that leaving the option out gives 1024x768; host stays empty
    // unless it is named.
    std::string screen = "1024x768", host;
    CLI::App* preview = app.add_subcommand(
        "preview",
        "Render every item's task screen with the headless host into OUTDIR as PNGs "
        "(NNN-GROUP-LEVEL.png), each item alone, as the patient will see it; index.txt names the items.");
    preview->add_option("ARCHIVE", archive, "archive to preview")->required();
    preview->add_option("OUTDIR", out, "folder for the PNGs")->required();
    // capture_default_str puts the preset value into the help text, so the variable must hold it
    // before this line.
    preview->add_option("--screen", screen, "screen size WIDTHxHEIGHT")->capture_default_str();
    preview->add_option("--host", host, "the host program (default: ostrelka-host beside quimbel-pack)");
    preview->add_option("-j,--jobs", jobs, "hosts run side by side (default: one per processor)");

    CLI::App* check = app.add_subcommand(
        "check", "Load the material as the module does and report items, rejected lines, missing "
                 "and undecodable media. Writes no file. Exit 1 when the material is missing or "
                 "a line was rejected.");
    check->add_option("ARCHIVE", archive, "archive to check")->required();
    check->add_flag("--json", json, "one JSON object");

    try {
        // Throws for --help as well as for a wrong command line, so no command runs in either
        // case. app.exit then prints the help or the error.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help ends here with 0; a wrong command line is a failed command like any other,
        // not one of CLI11's own codes, so that 1 keeps meaning "check found problems".
        return app.exit(e) == 0 ? 0 : kPackFailure;
    }

    try {
        // A subcommand converts to true once it was parsed. If both flags are given, --raw wins
        // over --keep-media because it is tested first; with neither, media are fitted.
        if (*create)
            return PackCreate(dir, out,
                              raw         ? TCreateMedia::Raw
                              : keepMedia ? TCreateMedia::KeepMedia
                                          : TCreateMedia::Fit);
        if (*voice) return PackVoice(dir, jobs, prune);
        if (*preview) return PackPreview(archive, out, screen, host, jobs);
        if (*list) return PackList(archive, json);
        if (*extract) return PackExtract(archive, name, out);
        // Returns 0 or 1 for a finished check; an archive that cannot be opened arrives in the
        // handler below instead.
        if (*check) return PackCheck(archive, json);
    } catch (const CPackError& e) {
        // Failures that the commands raise on purpose, such as an archive that does not open, are
        // printed without the words "unexpected error".
        std::fprintf(stderr, "quimbel-pack: %s\n", e.what());
        return kPackFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quimbel-pack: unexpected error: %s\n", e.what());
        return kPackFailure;
    }
    // Reached only if no subcommand matched, which require_subcommand rules out; the compiler
    // still needs a value here.
    return kPackFailure;
}
