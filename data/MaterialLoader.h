#pragma once
// Reading the exercise material "Quimbel.txt" from the archive into the four material groups,
// forming the picture and sound names of every item, and listing the media the archive lacks.
//
// The material is one item per line: group code, level, gap count N, N gap positions (1-based
// word numbers), the words, and optionally alternatives (tokens beginning with "$": N of them,
// one for a proverb) when the line's last token begins with "$". Tokens are separated by the
// C locale's white space only (space, \t, \n, \v, \f, \r).
//
// The material is outside input. What a line may not do, and what happens then:
// - a line longer than 999 characters (without its line break) is rejected whole (its note
//   and log line keep the first 999 characters);
// - fewer than six fields (code, level, count and three tokens, blank lines included) or a
//   level or count that is not a number: skipped; a blank line is not reported;
// - a number beyond 32 bits, an unknown group code, a negative gap count, more gap
//   positions than tokens, no word left once the alternatives are taken, no gap at all
//   (nothing to complete, and an empty expected answer would pass any verdict): rejected;
// - a gap position outside the sentence: a message box "!" with the line, then rejected;
// - the same gap position twice, a missing word without a letter or digit (a dash, an
//   ellipsis, quotes): rejected (one word cannot be two gaps; a gap needs something to say);
// - more than 16 tokens after the gap count when the alternatives read then include a token
//   without "$": rejected, since the line's real alternatives lie beyond what is read and the
//   answers would be cut out of words;
// - more than 12 words, more than 3 gaps, more than 30 letter cells over the missing words:
//   rejected, since the exercise window has no room to show them;
// - gap positions out of sentence order: kept, stored in sentence order with their answers
//   and pictures moved along (the exercise window fills the gaps left to right) (warning);
// - a token longer than 99 characters is cut to 99 and the rest of it dropped, so that it
//   does not turn into words of its own (warning); tokens beyond the 16 after the gap count
//   are ignored (warning); a zero byte ends the line (warning).
// - lines end at a line feed (carriage returns before it are part of the break, one inside a
//   line is white space); a file without any line feed has its lines end at carriage returns
//   instead (text from old editors), since otherwise all its items would run into one line;
// - an alternative that is "$" alone names the picture after the word instead (warning).
// Lines are kept as the module reads them, with a warning, when a content author would
// rather hear of it: a no-break space (0xA0, not white space here) joining two words, a
// missing word holding a character other than a letter or digit (the patient has to type
// it, and the first-syllable hint stops there), a word of a sentence with gaps that begins
// with "$" (an alternative too many), an alternative taken without its "$" (its first
// character is dropped all the same), text that looks like UTF-8 (a byte order mark, or
// Polish letters as UTF-8 byte pairs: it was stored unconverted), a level that the settings
// panel cannot choose for the group (the item is never handed out).
// Every rejection except the skipped short lines is written to the log; warnings are too.
#include <functional>
#include <optional>
#include <vector>

#include "data/SettingsSchema.h"
#include "data/SngQuest.h"
#include "platform/rtl/AnsiString.h"

class RESDATFILE;

inline constexpr int kMaterialMaxLineLength = 999;
inline constexpr int kMaterialMaxTokenLength = 99;
inline constexpr int kMaterialMaxTokens = 16; // after the gap count
inline constexpr int kMaterialMaxWords = 12;
inline constexpr int kMaterialMaxGaps = 3;
inline constexpr int kMaterialMaxLetterCells = 30;

// Why a line added no item, or what was changed on a line that did.
enum class MaterialProblem {
    // rejections
    LineTooLong,
    TooFewFields,
    LevelNotNumber,
    GapCountNotNumber,
    NumberOutOfRange,
    UnknownGroup,
    NegativeGapCount,
    GapCountBeyondTokens,
    NoWords,
    GapOutsideSentence,
    GapRepeated,
    EmptyMissingWord,
    TooManyWords,
    TooManyGaps,
    TooManyLetterCells,
    AlternativesCut,
    NoGaps,
    // warnings
    TokenCut,
    ExtraTokens,
    ZeroByte,
    GapsReordered,
    NoBreakSpace,
    GapNotLettersOnly,
    DollarWord,
    AlternativeWithoutDollar,
    EmptyAlternative,
    Utf8Text,
    LevelNeverChosen,
};
inline constexpr MaterialProblem kLastMaterialProblem = MaterialProblem::LevelNeverChosen;

// The highest level the settings panel lets a therapist choose in each group (the range of its
// level edit in the settings table): items of a level outside 1 to this are never handed out.
inline constexpr int kMaterialGroupMaxLevel[4] = {
    settings_schema::NthOf(settings_schema::SettingGroup::Level, 0)->max,
    settings_schema::NthOf(settings_schema::SettingGroup::Level, 1)->max,
    settings_schema::NthOf(settings_schema::SettingGroup::Level, 2)->max,
    settings_schema::NthOf(settings_schema::SettingGroup::Level, 3)->max,
};

struct MaterialNote {
    int line = 0;    // 1-based line number in the material
    AnsiString text; // the line as read, without its line break (at most 999 characters)
    MaterialProblem problem = MaterialProblem::TooFewFields;
};

// A reason in plain English for the archive tool.
const char* MaterialProblemText(MaterialProblem problem);
// The same in Polish (Windows-1250), as it goes into the log.
const char* MaterialProblemLogText(MaterialProblem problem);

// "pic\" + word + ".jpg"
AnsiString PictureName(const AnsiString& word);
// folder + text + ".wav"
AnsiString SoundName(const AnsiString& folder, const AnsiString& text);
// The first `count` words joined by "_", each losing one closing mark as it is appended: the
// text of a sound's name.
AnsiString JoinForSound(const std::vector<AnsiString>& words, size_t count);

inline constexpr const char* kMaterialEntryName = "Quimbel.txt";
inline constexpr const char* kLogName = "kyr_Quimbel";
inline constexpr const char* kSentenceSoundFolder = "wav\\quimp\\";
inline constexpr const char* kFinalWordSoundFolder = "wav\\quimn\\";

class MaterialLoader {
public:
    // Whether the archive holds an entry of that name (letter case does not matter).
    using TEntryLookup = std::function<bool(const AnsiString& name)>;

    // Reads "Quimbel.txt" and looks the media up in the archive.
    explicit MaterialLoader(RESDATFILE& archive);
    // The material given as text (nullopt: the material entry is absent), media looked up
    // with hasEntry.
    MaterialLoader(std::optional<AnsiString> materialText, TEntryLookup hasEntry);

    // Fills material with four groups and the names of the media the items need. Returns 0, or
    // 1 when the archive has no material entry. Writes its log lines with WriteLog.
    int LoadMaterial(QuestSet& material, std::vector<AnsiString>& soundNames,
                     std::vector<AnsiString>& pictureNames);

    // Logs "Lista brakujących zasobów:" with every name absent from the archive, numbered from
    // 1 in each list; the line is written also when nothing is missing.
    void CheckResources(const std::vector<AnsiString>& soundNames,
                        const std::vector<AnsiString>& pictureNames);

    // Of the last LoadMaterial: lines that held something but added no item, and changes made
    // to lines that did, in line order.
    const std::vector<MaterialNote>& Rejected() const { return m_rejected; }
    const std::vector<MaterialNote>& Warnings() const { return m_warnings; }

private:
    struct ScannedLine;

    bool HasEntry(const AnsiString& name) const { return m_hasEntry(name); }
    void ParseLine(int number, const AnsiString& line, QuestSet& material,
                   std::vector<AnsiString>& soundNames, std::vector<AnsiString>& pictureNames);
    void Reject(int number, const AnsiString& line, MaterialProblem problem, bool log = true);
    void Warn(int number, const AnsiString& line, MaterialProblem problem);

    std::function<std::optional<AnsiString>()> m_readMaterial;
    TEntryLookup m_hasEntry;
    std::vector<MaterialNote> m_rejected;
    std::vector<MaterialNote> m_warnings;
};
