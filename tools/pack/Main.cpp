// quimbel-pack: builds, lists, extracts from and checks the module's resource archive.
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/pack/PackCommands.h"

int main(int argc, char** argv) {
    CLI::App app{"Builds, lists, extracts from and checks the resource archive kyr_Quimbel.dat.",
                 "quimbel-pack"};
    app.require_subcommand(1);

    std::string dir, archive, out, name;
    bool raw = false, json = false;

    CLI::App* create = app.add_subcommand(
        "create", "Pack every file below DIR into OUT: entry names are the paths relative to DIR "
                  "with \"\\\" between folders, in Windows-1250; .txt files are converted from "
                  "UTF-8 to Windows-1250.");
    create->add_option("DIR", dir, "folder whose files become the entries")->required();
    create->add_option("OUT", out, "archive to write, e.g. kyr_Quimbel.dat")->required();
    create->add_flag("--raw", raw, "store every file's bytes unchanged, .txt files included");

    CLI::App* list = app.add_subcommand(
        "list", "Print the directory as the module's reader holds it: sorted, lower-cased names.");
    list->add_option("ARCHIVE", archive, "archive to read")->required();
    list->add_flag("--json", json, "one JSON array of {name, kind, offset, size}, names in UTF-8");

    CLI::App* extract = app.add_subcommand("extract", "Write the bytes of one entry.");
    extract->add_option("ARCHIVE", archive, "archive to read")->required();
    extract->add_option("NAME", name, "entry name, any letter case; \"/\" may stand for \"\\\"")->required();
    extract->add_option("-o,--output", out, "file to write (default: standard output)");

    CLI::App* check = app.add_subcommand(
        "check", "Load the material as the module does and report items, rejected lines, missing "
                 "and undecodable media. Writes no file. Exit 1 when the material is missing or "
                 "a line was rejected.");
    check->add_option("ARCHIVE", archive, "archive to check")->required();
    check->add_flag("--json", json, "one JSON object");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help ends here with 0; a wrong command line is a failed command like any other,
        // not one of CLI11's own codes, so that 1 keeps meaning "check found problems".
        return app.exit(e) == 0 ? 0 : kPackFailure;
    }

    try {
        if (*create) return PackCreate(dir, out, raw);
        if (*list) return PackList(archive, json);
        if (*extract) return PackExtract(archive, name, out);
        if (*check) return PackCheck(archive, json);
    } catch (const CPackError& e) {
        std::fprintf(stderr, "quimbel-pack: %s\n", e.what());
        return kPackFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quimbel-pack: unexpected error: %s\n", e.what());
        return kPackFailure;
    }
    return kPackFailure;
}
