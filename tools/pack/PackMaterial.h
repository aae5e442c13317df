#pragma once
// A material as the content tools read it: a UTF-8 "Quimbel.txt" in an author's folder, loaded
// with the module's own loader, and the media names of its items as files below that folder.
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/MaterialLoader.h"
#include "data/SngQuest.h"
#include "platform/rtl/AnsiString.h"

struct CLoadedMaterial {
    QuestSet material;
    std::vector<MaterialNote> rejected;
    std::vector<MaterialNote> warnings;
};

// Reads and loads the material file; CPackError when it is missing or not UTF-8. The loader's
// log lines and message boxes are kept in memory. hasEntry answers for the media lookups.
CLoadedMaterial LoadMaterialFile(const std::filesystem::path& file, MaterialLoader::TEntryLookup hasEntry);

// Every file below dir with its entry name as `create` would give it, lower-cased (files whose
// names Windows-1250 cannot hold are left out).
std::vector<std::pair<AnsiString, std::filesystem::path>> EntryFilesBelow(const std::filesystem::path& dir);
// The same names alone.
std::set<AnsiString> EntryNamesBelow(const std::filesystem::path& dir);

// A sound an item needs and what it says.
struct CNeededSound {
    AnsiString name;        // "wav\quimp\..." or "wav\quimn\..."
    std::string spokenUtf8; // the words, joined by spaces, as written
    int group = 0;
};

// Every item's full sentence ("wav\quimp\" + S) and, for an item whose only gap is its last
// word, its prompt: the sentence without that word, under "wav\quimn\" + S2 (the name the
// module tries second; the first, "wav\quimn\" + S, would say the answer). Each name once.
std::vector<CNeededSound> NeededSounds(const QuestSet& material);

// The file below dir that holds the entry `name` ("\" separates folders). CPackError when the
// name could not be a safe file name there: empty pieces, "." or "..", a "/" or a zero byte
// (material text decides these names), or a piece longer than a file name may be.
std::filesystem::path EntryFile(const std::filesystem::path& dir, const AnsiString& name);
