/*
 * Turns the material text, one exercise item per line, into items filed by group, and collects the
 * names of the sounds and pictures they use. LoadMaterial cuts the text into lines and passes them
 * to ParseLine, which scans a line into fields, checks them and either stores an item or leaves
 * the line out with a recorded reason. Rejections and warnings gather in two lists that are
 * emptied at the start of a load. The prompt sound is chosen during parsing by asking which
 * entries exist, so the lookup must be ready before loading; CheckResources can then log the
 * collected names that have no entry.
 */
#include "data/MaterialLoader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/rtl/Cp1250.h"
#include "platform/rtl/SysUtils.h"
#include "util/Log.h"
#include "util/ModuleMessageBox.h"
#include "util/WordText.h"

namespace {

// White space of the C locale: bytes above 0x7F (and the no-break space 0xA0) are letters here.
bool IsCSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsBlank(std::string_view line) {
    for (unsigned char c : line)
        if (!IsCSpace(c)) return false;
    return true;
}

// A letter of Windows-1250 (one with a case partner, or ß) or a decimal digit: what a missing
// word needs at least one of, and what the patient can be asked to type.
bool IsLetterOrDigit(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // The remaining ASCII bytes are punctuation and controls. The case test below is meant for the
    // upper half of the code page only.
    if (c < 0x80) return false;
    const char ch = static_cast<char>(c);
    return c == 0xDF || AnsiUpperChar(ch) != ch || AnsiLowerChar(ch) != ch;
}

bool HasLetterOrDigit(const AnsiString& word) {
    for (unsigned char c : word)
        if (IsLetterOrDigit(c)) return true;
    return false;
}

// True for an empty word as well, so it cannot replace HasLetterOrDigit; ParseLine asks that one
// first.
bool OnlyLettersAndDigits(const AnsiString& word) {
    for (unsigned char c : word)
        if (!IsLetterOrDigit(c)) return false;
    return true;
}

// Windows-1250 never puts these pairs in Polish text; UTF-8 spells the Polish letters so.
bool LooksLikeUtf8(std::string_view line, bool first) {
    // A byte order mark can stand only at the start of the text, so it is looked for in the first
    // line alone. Later lines are judged by their letter pairs.
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") return true;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number on an empty
    // line.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(line[i]);
        const unsigned char b = static_cast<unsigned char>(line[i + 1]);
        if ((a == 0xC3 && (b == 0x93 || b == 0xB3)) ||
            (a == 0xC4 && (b == 0x84 || b == 0x85 || b == 0x86 || b == 0x87 || b == 0x98 || b == 0x99)) ||
            (a == 0xC5 && ((b >= 0x81 && b <= 0x84) || b == 0x9A || b == 0x9B || (b >= 0xB9 && b <= 0xBC))))
            return true;
    }
    return false;
}

// One line read the way "%s %d %d" followed by sixteen " %s" reads it: fields counts the
// conversions (-1 when the line is blank); conversion stops at the first field that does not fit.
struct Scan {
    int fields = -1;
    AnsiString code;
    int64_t level = 0;
    int64_t count = 0;
    // Set when either number exceeds 32 bits. The scan goes on, and ParseLine rejects the line.
    bool outOfRange = false;
    bool numberExpected = false; // a conversion failed on a token that is not a number
    std::vector<AnsiString> tokens;
    // At least one token, the group code included, was longer than the limit and was shortened.
    bool cut = false;
    // Something other than white space was left after the last token that may be read.
    bool extra = false;
};

// A read position that moves only forward through one line. A conversion that fails leaves it at
// the start of the offending token, past the white space before it.
class Scanner {
public:
    explicit Scanner(const AnsiString& s) : m_s(s) {}

    void SkipSpace() {
        while (m_pos < m_s.size() && IsCSpace(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
    }
    bool AtEnd() const { return m_pos >= m_s.size(); }

    // %s: the run of non-space bytes, kept up to the token limit.
    bool Token(AnsiString& token, bool& cut) {
        SkipSpace();
        if (AtEnd()) return false;
        const size_t start = m_pos;
        while (m_pos < m_s.size() && !IsCSpace(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
        const size_t length = m_pos - start;
        // The flag is only ever set, so one variable can collect the answer over all the tokens of
        // a line. The position has already passed the whole run, so the bytes cut off are not read
        // as the next token.
        if (length > static_cast<size_t>(kMaterialMaxTokenLength)) cut = true;
        token = m_s.substr(start, std::min(length, static_cast<size_t>(kMaterialMaxTokenLength)));
        return true;
    }

    // %d: optional sign and decimal digits; stops at the first other byte, which the next field
    // then reads. Values beyond 32 bits are flagged rather than wrapped.
    enum class IntResult { Ok, End, NotNumber };
    // Moves the position only on success: "12abc" yields 12 and leaves "abc" for the next field,
    // while "-x" yields NotNumber with the sign still unread.
    IntResult Int(int64_t& value, bool& outOfRange) {
        SkipSpace();
        if (AtEnd()) return IntResult::End;
        size_t p = m_pos;
        bool negative = false;
        if (m_s[p] == '+' || m_s[p] == '-') {
            negative = m_s[p] == '-';
            ++p;
        }
        if (p >= m_s.size() || m_s[p] < '0' || m_s[p] > '9') return IntResult::NotNumber;
        int64_t v = 0;
        // Digits stop being added once the value reaches 2^40 but are still consumed, so a long
        // run can neither overflow 64 bits nor leave digits behind. Fourteen nines stop at
        // 9999999999999, still far beyond 32 bits, so the range test below catches them.
        constexpr int64_t kCap = int64_t{1} << 40;
        while (p < m_s.size() && m_s[p] >= '0' && m_s[p] <= '9') {
            if (v < kCap) v = v * 10 + (m_s[p] - '0');
            ++p;
        }
        if (negative) v = -v;
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            outOfRange = true;
        value = v;
        m_pos = p;
        return IntResult::Ok;
    }

private:
    // A reference, not a copy: the string must outlive the scanner.
    const AnsiString& m_s;
    size_t m_pos = 0;
};

// For "PDST 2 1 3 Ala ma kota" the code, level 2 and gap count 1 make three fields, and the tokens
// "3", "Ala", "ma" and "kota" bring the count to 7.
Scan ScanLine(const AnsiString& line) {
    Scan scan;
    Scanner in(line);
    bool cut = false;
    if (!in.Token(scan.code, cut)) return scan;
    scan.fields = 1;
    // The level comes first, then the gap count. A failure on the level leaves fields at 1 and one
    // on the count leaves it at 2; ParseLine tells the two apart by that.
    for (int64_t* target : {&scan.level, &scan.count}) {
        const Scanner::IntResult r = in.Int(*target, scan.outOfRange);
        if (r != Scanner::IntResult::Ok) {
            // A line that simply ends here is short, not malformed, so only a token that is no
            // number sets the flag.
            scan.numberExpected = r == Scanner::IntResult::NotNumber;
            scan.cut = cut;
            return scan;
        }
        ++scan.fields;
    }
    for (int i = 0; i < kMaterialMaxTokens; ++i) {
        AnsiString token;
        if (!in.Token(token, cut)) break;
        scan.tokens.push_back(token);
        ++scan.fields;
    }
    // White space is skipped first so that blanks at the end of a full line do not pass for extra
    // tokens.
    in.SkipSpace();
    scan.extra = !in.AtEnd();
    scan.cut = cut;
    return scan;
}

// atoi: optional sign and digits, anything else ends the number; no digits give 0.
int64_t DecimalPrefix(const AnsiString& token) {
    size_t p = 0;
    bool negative = false;
    if (p < token.size() && (token[p] == '+' || token[p] == '-')) {
        negative = token[p] == '-';
        ++p;
    }
    int64_t v = 0;
    // The same cap as in Scanner::Int: a long run of digits stays a large number instead of
    // overflowing, and ParseLine then finds it outside the sentence.
    constexpr int64_t kCap = int64_t{1} << 40;
    for (; p < token.size() && token[p] >= '0' && token[p] <= '9'; ++p)
        if (v < kCap) v = v * 10 + (token[p] - '0');
    return negative ? -v : v;
}

// Sentence case for the general set: the first letter of the sentence in upper case. Only the
// ASCII letters and the nine Polish ones; returns whether it changed.
bool CapitaliseFirstLetter(AnsiString& word) {
    // False also for a word that already begins with a capital, a digit or a mark. ParseLine
    // relies on this: it adds a full stop only where the first letter was changed.
    if (word.empty()) return false;
    const unsigned char c = static_cast<unsigned char>(word[0]);
    static const unsigned char kPolishPairs[][2] = {
        {0xB9, 0xA5}, {0xE6, 0xC6}, {0xEA, 0xCA}, {0xB3, 0xA3}, {0xF1, 0xD1},
        {0xF3, 0xD3}, {0x9C, 0x8C}, {0x9F, 0x8F}, {0xBF, 0xAF},
    };
    if (c >= 'a' && c <= 'z') {
        word[0] = static_cast<char>(c - 'a' + 'A');
        return true;
    }
    for (const auto& pair : kPolishPairs)
        if (c == pair[0]) {
            word[0] = static_cast<char>(pair[1]);
            return true;
        }
    return false;
}

} // namespace

// Joins the first count words with underscores: "Ala", "ma", "kot" give "Ala_ma_kot", and with
// count 2 "Ala_ma". Each word loses at most one trailing mark. The count must not exceed the
// number of words; 0 gives an empty text.
AnsiString JoinForSound(const std::vector<AnsiString>& words, size_t count) {
    AnsiString text;
    for (size_t i = 0; i < count; ++i) {
        AnsiString w = words[i];
        if (!w.empty() && IsTrailingMark(w.back())) w.pop_back();
        if (i > 0) text += "_";
        text += w;
    }
    return text;
}

// The limits quoted in these texts are plain literals. A change to the limit constants or to the
// table of highest levels does not reach them and has to be repeated here.
const char* MaterialProblemText(MaterialProblem problem) {
    switch (problem) {
    case MaterialProblem::LineTooLong:
        return "line longer than 999 characters";
    case MaterialProblem::TooFewFields:
        return "fewer than six fields (group code, level, gap count and three more tokens)";
    case MaterialProblem::LevelNotNumber:
        return "level is not a number";
    case MaterialProblem::GapCountNotNumber:
        return "gap count is not a number";
    case MaterialProblem::NumberOutOfRange:
        return "level or gap count does not fit in 32 bits";
    case MaterialProblem::UnknownGroup:
        return "unknown group code (PDST, DPOR, DPOW or DPRZ expected)";
    case MaterialProblem::NegativeGapCount:
        return "negative gap count";
    case MaterialProblem::GapCountBeyondTokens:
        return "gap count larger than the number of tokens after it";
    case MaterialProblem::NoWords:
        return "no word left for the sentence";
    case MaterialProblem::GapOutsideSentence:
        return "gap position outside the sentence";
    case MaterialProblem::GapRepeated:
        return "the same gap position twice";
    case MaterialProblem::EmptyMissingWord:
        return "a missing word is only punctuation (no letter or digit)";
    case MaterialProblem::TooManyWords:
        return "more than 12 words: the window shows at most 12";
    case MaterialProblem::TooManyGaps:
        return "more than 3 gaps: the window shows at most 3";
    case MaterialProblem::TooManyLetterCells:
        return "more than 30 letters in the missing words: the window has 30 letter cells";
    case MaterialProblem::AlternativesCut:
        return "more than 16 tokens after the gap count: the alternatives at the end of the line "
               "are not read, and words would be taken for them";
    case MaterialProblem::TokenCut:
        return "token longer than 99 characters cut to 99";
    case MaterialProblem::ExtraTokens:
        return "more than 16 tokens after the gap count: the rest of the line is ignored";
    case MaterialProblem::ZeroByte:
        return "zero byte: the rest of the line is ignored";
    case MaterialProblem::NoGaps:
        return "no gap: nothing to complete";
    case MaterialProblem::GapsReordered:
        return "gap positions not in sentence order: stored in sentence order";
    case MaterialProblem::NoBreakSpace:
        return "a no-break space (0xA0) joins words: the module reads them as one word";
    case MaterialProblem::GapNotLettersOnly:
        return "a missing word holds a character other than a letter or digit: the patient has "
               "to type it, and the first-syllable hint stops at it";
    case MaterialProblem::DollarWord:
        return "a word of the sentence begins with \"$\": an alternative too many?";
    case MaterialProblem::AlternativeWithoutDollar:
        return "an alternative does not begin with \"$\": its first character is dropped all the same";
    case MaterialProblem::EmptyAlternative:
        return "an alternative is \"$\" alone: the picture is named after the word";
    case MaterialProblem::LevelNeverChosen:
        return "level outside 1 to the group's highest level in the settings panel (PDST 14, DPOR 6, "
               "DPOW 7, DPRZ 3): the item is never handed out";
    case MaterialProblem::Utf8Text:
        return "the material looks like UTF-8 (a byte order mark or Polish letters as UTF-8 pairs): "
               "it was stored unconverted, so its Polish letters show wrong; pack it without --raw";
    }
    return "";
}

// The wording Reject and Warn put in the log. A new problem needs a case both here and in
// MaterialProblemText; without one the log line shows empty brackets.
const char* MaterialProblemLogText(MaterialProblem problem) {
    switch (problem) {
    case MaterialProblem::LineTooLong:
        return "wiersz dłuższy niż 999 znaków"_pl;
    case MaterialProblem::TooFewFields:
        return "za mało pól"_pl;
    case MaterialProblem::LevelNotNumber:
        return "poziom nie jest liczbą"_pl;
    case MaterialProblem::GapCountNotNumber:
        return "liczba luk nie jest liczbą"_pl;
    case MaterialProblem::NumberOutOfRange:
        return "liczba poza zakresem"_pl;
    case MaterialProblem::UnknownGroup:
        return "nieznany kod grupy"_pl;
    case MaterialProblem::NegativeGapCount:
        return "ujemna liczba luk"_pl;
    case MaterialProblem::GapCountBeyondTokens:
        return "liczba luk większa niż liczba wyrazów"_pl;
    case MaterialProblem::NoWords:
        return "brak wyrazów zdania"_pl;
    case MaterialProblem::GapOutsideSentence:
        return "numer luki poza zdaniem"_pl;
    case MaterialProblem::GapRepeated:
        return "numer luki powtórzony"_pl;
    case MaterialProblem::EmptyMissingWord:
        return "brakujący wyraz bez liter"_pl;
    case MaterialProblem::TooManyWords:
        return "więcej niż 12 wyrazów"_pl;
    case MaterialProblem::TooManyGaps:
        return "więcej niż 3 luki"_pl;
    case MaterialProblem::TooManyLetterCells:
        return "więcej niż 30 liter w lukach"_pl;
    case MaterialProblem::AlternativesCut:
        return "alternatywy poza 16 wyrazami"_pl;
    case MaterialProblem::TokenCut:
        return "wyraz dłuższy niż 99 znaków skrócony"_pl;
    case MaterialProblem::ExtraTokens:
        return "wyrazy ponad 16 pominięte"_pl;
    case MaterialProblem::ZeroByte:
        return "bajt zerowy kończy wiersz"_pl;
    case MaterialProblem::NoGaps:
        return "brak luk, nic do uzupełnienia"_pl;
    case MaterialProblem::GapsReordered:
        return "numery luk ułożone w kolejności zdania"_pl;
    case MaterialProblem::NoBreakSpace:
        return "twarda spacja łączy wyrazy"_pl;
    case MaterialProblem::GapNotLettersOnly:
        return "brakujący wyraz ze znakiem innym niż litera"_pl;
    case MaterialProblem::DollarWord:
        return "wyraz zdania zaczyna się od $"_pl;
    case MaterialProblem::AlternativeWithoutDollar:
        return "alternatywa bez $"_pl;
    case MaterialProblem::EmptyAlternative:
        return "pusta alternatywa"_pl;
    case MaterialProblem::Utf8Text:
        return "tekst w UTF-8"_pl;
    case MaterialProblem::LevelNeverChosen:
        return "poziom poza zakresem ustawień"_pl;
    }
    return "";
}

// The word goes in unchanged, "kot" giving pic\kot.jpg. ParseLine lower-cases it beforehand.
AnsiString PictureName(const AnsiString& word) {
    return "pic\\" + word + ".jpg";
}

// No separator is put between the folder and the text, so the folder string has to bring its own.
AnsiString SoundName(const AnsiString& folder, const AnsiString& text) {
    return folder + text + ".wav";
}

// The text is kept inside the reader function, which hands out a copy on each call, so the same
// loader can load more than once. No text at all makes LoadMaterial return 1.
MaterialLoader::MaterialLoader(std::optional<AnsiString> materialText, TEntryLookup hasEntry)
    : m_readMaterial([text = std::move(materialText)] { return text; }), m_hasEntry(std::move(hasEntry)) {}

// The line joins the rejected list in any case; log decides only whether it is written to the log
// too. Rejecting does not stop the parsing, so the caller has to return afterwards.
void MaterialLoader::Reject(int number, const AnsiString& line, MaterialProblem problem, bool log) {
    m_rejected.push_back({number, line, problem});
    if (log)
        WriteLog(kLogName, "Pominięty wiersz materiału nr "_pl + IntToStr(number) + " (" +
                               MaterialProblemLogText(problem) + "): " + line);
}

// Unlike Reject, this does not keep the line from becoming an item, and it always writes to the
// log.
void MaterialLoader::Warn(int number, const AnsiString& line, MaterialProblem problem) {
    m_warnings.push_back({number, line, problem});
    WriteLog(kLogName, "Uwaga do wiersza materiału nr "_pl + IntToStr(number) + " (" +
                           MaterialProblemLogText(problem) + "): " + line);
}

int MaterialLoader::LoadMaterial(QuestSet& material, std::vector<AnsiString>& soundNames,
                                 std::vector<AnsiString>& pictureNames) {
    // Everything is reset before the text is fetched, so a failed load leaves empty results rather
    // than those of the previous one. The material gets one topic per group here, and ParseLine
    // indexes it by group number without adding any.
    soundNames.clear();
    pictureNames.clear();
    material.assign(kQuestGroupCount, QuestTopic());
    m_rejected.clear();
    m_warnings.clear();

    // Only an absent text is a failure. An empty one, or one whose lines are all rejected, still
    // ends with 0 and no items.
    const std::optional<AnsiString> text = m_readMaterial();
    if (!text) {
        WriteLog(kLogName, "Wystąpił błąd przy ładowaniu zasobów."_pl);
        return 1;
    }
    WriteLog(kLogName, "Rozpoczęcie ładowania zasobów."_pl);

    // Lines end at a line feed; carriage returns before it are part of the break, and one
    // inside a line is white space like any other. A file without a single line feed (from an
    // editor that ends lines with carriage returns) has its lines end at each carriage return
    // instead: otherwise every item would run into one line. A last line without a break counts.
    const std::string_view all(*text);
    const char lineEnd = all.find('\n') != std::string_view::npos ? '\n' : '\r';
    size_t start = 0;
    int number = 0;
    bool utf8Reported = false;
    while (start < all.size()) {
        size_t end = all.find(lineEnd, start);
        // Stays at the end of the text when no further line end is found, which finishes the loop
        // after the last line.
        size_t next = all.size();
        if (end == std::string_view::npos)
            end = all.size();
        else
            next = end + 1;
        if (lineEnd == '\n')
            while (end > start && all[end - 1] == '\r')
                --end;
        const std::string_view line = all.substr(start, end - start);
        // Counted before blank lines are skipped, so the numbers in the reports match the lines of
        // the text.
        ++number;
        start = next;
        if (IsBlank(line)) continue;
        if (line.size() > static_cast<size_t>(kMaterialMaxLineLength)) {
            // Only the part a line may hold is kept: the report and the log stay bounded.
            Reject(number, AnsiString(line.substr(0, kMaterialMaxLineLength)), MaterialProblem::LineTooLong);
            continue;
        }
        const AnsiString text1250(line);
        // Reported once for the whole material, at the first line that shows it; every further
        // line with Polish letters would repeat it.
        if (!utf8Reported && LooksLikeUtf8(line, number == 1)) {
            Warn(number, text1250, MaterialProblem::Utf8Text);
            utf8Reported = true;
        }
        // This warning and the UTF-8 one come before the line is parsed, so a line can have them
        // and still be rejected.
        if (line.find('\xA0') != std::string_view::npos)
            Warn(number, text1250, MaterialProblem::NoBreakSpace);
        ParseLine(number, text1250, material, soundNames, pictureNames);
    }

    WriteLog(kLogName, "Ładowanie zasobów zakończone pomyślnie."_pl);
    return 0;
}

void MaterialLoader::ParseLine(int number, const AnsiString& line, QuestSet& material,
                               std::vector<AnsiString>& soundNames, std::vector<AnsiString>& pictureNames) {
    // The line is a C string to the scanner: a zero byte ends it.
    const size_t zero = line.find('\0');
    // The scanner sees only the part before the zero byte, while the reports keep the line as it
    // was passed in.
    const AnsiString cline = zero == AnsiString::npos ? line : line.substr(0, zero);

    const Scan scan = ScanLine(cline);
    if (scan.fields < 6) {
        // Short lines are passed over without a log line: the material may use them as notes.
        MaterialProblem why = MaterialProblem::TooFewFields;
        // One field read means the level failed; two mean the level was fine and the gap count
        // failed.
        if (scan.numberExpected)
            why = scan.fields == 1 ? MaterialProblem::LevelNotNumber : MaterialProblem::GapCountNotNumber;
        Reject(number, line, why, false);
        return;
    }
    if (scan.outOfRange) {
        Reject(number, line, MaterialProblem::NumberOutOfRange);
        return;
    }
    const int group = QuestGroupOfCode(scan.code);
    if (group < 0) {
        Reject(number, line, MaterialProblem::UnknownGroup);
        return;
    }

    const int n = static_cast<int>(scan.tokens.size());
    const int64_t gapCount = scan.count;
    if (gapCount < 0) {
        Reject(number, line, MaterialProblem::NegativeGapCount);
        return;
    }
    // Compared in 64 bits before the narrowing below. After this test the count is no larger than
    // the number of tokens, so it fits an int.
    if (gapCount > n) {
        Reject(number, line, MaterialProblem::GapCountBeyondTokens);
        return;
    }
    const int N = static_cast<int>(gapCount);
    // Nothing to complete: its empty expected answer would pass for any verdict, even a time-out.
    if (N == 0) {
        Reject(number, line, MaterialProblem::NoGaps);
        return;
    }
    // Six fields guarantee at least three tokens, and no token is empty, so the last one can be
    // looked at. Its "$" decides for all alternatives: one per gap, or a single one in group 3.
    // With two gaps, "2 4 Ala ma psa kota $pies $kot" has 8 tokens, of which 2 are positions and 2
    // alternatives, leaving 4 words.
    const int K = scan.tokens[n - 1][0] == '$' ? (group == 3 ? 1 : N) : 0;
    const int wordCount = n - N - K;
    if (wordCount <= 0) {
        Reject(number, line, MaterialProblem::NoWords);
        return;
    }
    // Only the last token was tested for "$"; the ones before it are taken as alternatives by
    // their place. If one lacks the mark and the line also ran past the token limit, the split
    // between words and alternatives cannot be relied on.
    bool alternativeWithoutDollar = false;
    for (int i = n - K; i < n; ++i)
        if (scan.tokens[static_cast<size_t>(i)][0] != '$') alternativeWithoutDollar = true;
    if (alternativeWithoutDollar && scan.extra) {
        Reject(number, line, MaterialProblem::AlternativesCut);
        return;
    }

    SngQuest item;
    // The tokens stand in a fixed order: N gap positions, then the words, then the alternatives.
    item.words.assign(scan.tokens.begin() + N, scan.tokens.begin() + N + wordCount);
    const std::vector<AnsiString> alternatives(scan.tokens.begin() + N + wordCount, scan.tokens.end());

    // A sentence that already began with a capital keeps its ending as written. One that was
    // capitalised here also gets a full stop, unless its last word already holds a mark that ends
    // a sentence.
    if (group == 0 && CapitaliseFirstLetter(item.words.front())) {
        AnsiString& last = item.words.back();
        if (last.find_first_of(".?!") == AnsiString::npos) last += ".";
    }
    // Nothing is lost in the narrowing: levels beyond 32 bits were rejected above.
    item.level = static_cast<int32_t>(scan.level);
    item.group = group;
    // Such an item still gets picture names below, but they do not join the list of pictures.
    item.noPictures = (group == 0 && item.level > 14) ? 1 : 0;

    // Gap k of the line is word positions[k]; its alternative, if any, is alternative k.
    std::vector<int32_t> positions;
    bool outside = false;
    for (int k = 0; k < N; ++k) {
        // The line counts words from 1, the item from 0: "3" becomes 2. A token without leading
        // digits reads as 0, becomes -1 and so falls outside.
        const int64_t position = DecimalPrefix(scan.tokens[k]) - 1;
        if (position < 0 || position >= wordCount)
            outside = true;
        else
            positions.push_back(static_cast<int32_t>(position));
    }
    // Has to return before the sort: positions lacks an entry for each gap that fell outside, and
    // the code below indexes it up to N - 1.
    if (outside) {
        ModuleMessageBox(cline, "!");
        Reject(number, line, MaterialProblem::GapOutsideSentence);
        return;
    }
    // The window lays the gaps out left to right and fills the letters of the expected answer
    // into them in that order, so the gaps are stored in sentence order; each keeps its own
    // alternative.
    std::vector<int> order(static_cast<size_t>(N));
    for (int k = 0; k < N; ++k)
        order[static_cast<size_t>(k)] = k;
    // Sorts indexes rather than positions, so the way back to each alternative is kept. Gaps
    // written as 4 and 2 give positions {3, 1}, order {1, 0} and stored gaps {1, 3}; the first
    // stored gap then takes the second alternative.
    std::stable_sort(order.begin(), order.end(), [&positions](int a, int b) {
        return positions[static_cast<size_t>(a)] < positions[static_cast<size_t>(b)];
    });
    bool reordered = false;
    for (int i = 0; i < N; ++i) {
        const int k = order[static_cast<size_t>(i)];
        if (k != i) reordered = true;
        // After sorting, equal positions are neighbours, so comparing with the last stored gap
        // finds every repeat.
        if (i > 0 && positions[static_cast<size_t>(k)] == item.gaps.back()) {
            Reject(number, line, MaterialProblem::GapRepeated);
            return;
        }
        item.gaps.push_back(positions[static_cast<size_t>(k)]);
    }

    if (wordCount > kMaterialMaxWords) {
        Reject(number, line, MaterialProblem::TooManyWords);
        return;
    }
    if (N > kMaterialMaxGaps) {
        Reject(number, line, MaterialProblem::TooManyGaps);
        return;
    }
    size_t cells = 0;
    bool gapNotLettersOnly = false;
    for (int32_t g : item.gaps) {
        // Marks at the end of a word are taken off before the tests and the count, so a full stop
        // after a missing word neither uses up a letter cell nor brings a warning.
        const AnsiString bare = StripTrailingMarks(item.words[g]);
        if (!HasLetterOrDigit(bare)) {
            Reject(number, line, MaterialProblem::EmptyMissingWord);
            return;
        }
        if (!OnlyLettersAndDigits(bare)) gapNotLettersOnly = true;
        // The limit applies to all the gaps together, not to each missing word.
        cells += LetterUnits(bare).size();
    }
    if (cells > static_cast<size_t>(kMaterialMaxLetterCells)) {
        Reject(number, line, MaterialProblem::TooManyLetterCells);
        return;
    }

    // The item is sound; only now do its names join the lists.
    std::vector<AnsiString> newPictures;
    bool emptyAlternative = false;
    // Group 3 has a single answer for the whole sentence, which is added further down.
    if (group != 3) {
        for (int i = 0; i < N; ++i) {
            const int k = order[static_cast<size_t>(i)];
            // The first character is dropped whatever it is. Without alternatives the answer stays
            // empty here and is taken from the sentence word below.
            AnsiString answer = K > 0 ? alternatives[static_cast<size_t>(k)].substr(1) : AnsiString();
            if (K > 0 && answer.empty())
                emptyAlternative = true; // "$" alone: no picture could be named "pic\.jpg"
            if (answer.empty()) answer = StripTrailingMarks(item.words[item.gaps[i]]);
            // The answer and the picture name come from the same lower-case text and are added
            // together, so entry i of answers, pictures and gaps belongs to the same gap.
            const AnsiString lower = AnsiLowerCase(answer);
            item.answers.push_back(lower);
            item.pictures.push_back(PictureName(lower));
            if (!item.noPictures) newPictures.push_back(item.pictures.back());
        }
    }

    // True when the one gap is the last word: in a sentence of four words, the gap at index 3.
    const bool singleFinal = N == 1 && item.gaps[0] == wordCount - 1;
    const AnsiString folder = singleFinal ? kFinalWordSoundFolder : kSentenceSoundFolder;
    const AnsiString sentence = JoinForSound(item.words, item.words.size());
    const AnsiString firstCandidate = SoundName(folder, sentence);
    bool found = false;
    // The recording of the whole sentence is preferred; failing that, one without the last word is
    // tried in the same folder. For "Ala ma kota" the names are built from "Ala_ma_kota" and then
    // "Ala_ma".
    if (HasEntry(firstCandidate)) {
        item.promptText = sentence;
        item.promptSound = firstCandidate;
        found = true;
    } else {
        const AnsiString shorter = JoinForSound(item.words, item.words.size() - 1);
        const AnsiString candidate = SoundName(folder, shorter);
        if (HasEntry(candidate)) {
            item.promptText = shorter;
            item.promptSound = candidate;
            found = true;
        }
    }
    std::vector<AnsiString> newSounds;
    // When neither recording exists, the first name is listed all the same, so that CheckResources
    // can report it as missing.
    newSounds.push_back(found ? item.promptSound : firstCandidate);
    item.sentenceText = sentence;
    // Taken from the sentence folder even when the prompt came from the other one. Its presence is
    // not tested here, only through the list of sounds.
    item.sentenceSound = SoundName(kSentenceSoundFolder, sentence);
    newSounds.push_back(item.sentenceSound);
    // Without a prompt the item carries no sound at all: the texts and the sentence sound are
    // cleared too, although their names remain in the list.
    if (!found) {
        item.promptText.clear();
        item.promptSound.clear();
        item.sentenceText.clear();
        item.sentenceSound.clear();
    }

    // The answer is the alternative if there is one with text, otherwise the whole sentence joined
    // with underscores. Unlike in JoinForSound, marks are stripped only at the very end, so a
    // comma inside the sentence stays in the picture name.
    if (group == 3) {
        AnsiString whole;
        if (K > 0) whole = alternatives.back().substr(1);
        if (K > 0 && whole.empty()) emptyAlternative = true;
        if (whole.empty()) {
            for (size_t i = 0; i < item.words.size(); ++i)
                whole += (i > 0 ? "_" : "") + item.words[i];
            whole = StripTrailingMarks(whole);
        }
        const AnsiString lower = AnsiLowerCase(whole);
        item.answers.push_back(lower);
        item.pictures.push_back(PictureName(lower));
        newPictures.push_back(item.pictures.back());
    }

    // Set whether or not a prompt was found, so it tells that the search was made, not that it
    // succeeded.
    item.soundsLooked = 1;
    // The warnings wait until nothing can reject the line any more, so a line rejected by this
    // method is reported with that single reason.
    if (zero != AnsiString::npos) Warn(number, line, MaterialProblem::ZeroByte);
    if (scan.cut) Warn(number, line, MaterialProblem::TokenCut);
    if (scan.extra) Warn(number, line, MaterialProblem::ExtraTokens);
    if (reordered) Warn(number, line, MaterialProblem::GapsReordered);
    if (gapNotLettersOnly) Warn(number, line, MaterialProblem::GapNotLettersOnly);
    if (std::any_of(item.words.begin(), item.words.end(), [](const AnsiString& w) { return w[0] == '$'; }))
        Warn(number, line, MaterialProblem::DollarWord);
    if (alternativeWithoutDollar) Warn(number, line, MaterialProblem::AlternativeWithoutDollar);
    if (emptyAlternative) Warn(number, line, MaterialProblem::EmptyAlternative);
    // The item is stored despite the warning.
    if (item.level < 1 || item.level > kMaterialGroupMaxLevel[group])
        Warn(number, line, MaterialProblem::LevelNeverChosen);
    // Names are added without a check for duplicates, so two items that share a picture list it
    // twice.
    pictureNames.insert(pictureNames.end(), newPictures.begin(), newPictures.end());
    soundNames.insert(soundNames.end(), newSounds.begin(), newSounds.end());
    // Comes last because the item is moved from and must not be read afterwards.
    material[group].push_back(std::move(item));
}

void MaterialLoader::CheckResources(const std::vector<AnsiString>& soundNames,
                                    const std::vector<AnsiString>& pictureNames) {
    AnsiString text;
    for (const std::vector<AnsiString>* names : {&soundNames, &pictureNames}) {
        // Starts again for each list, so a number in the log is the place within the sounds or
        // within the pictures, counted from 1.
        int numberInList = 0;
        for (const AnsiString& name : *names) {
            ++numberInList;
            if (!HasEntry(name)) text += "\nNr: " + IntToStr(numberInList) + ":\t" + name;
        }
    }
    // The heading is written even when nothing is missing; an empty list after it means that every
    // name was found.
    WriteLog(kLogName, "Lista brakujących zasobów:"_pl + text);
}
