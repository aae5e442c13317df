#pragma once
// The table of answers to images (content/pictures.tsv), one answer a line, UTF-8:
//
//   answer <TAB> image [<TAB> comment]
//
// answer: as in the picture name "pic\" + answer + ".jpg", that is the lower-cased missing word
//   or its "$" alternative (for a proverb the whole proverb joined by "_"); letter case does
//   not matter.
// image: emoji as code points in hexadecimal, separated by single spaces ("1F43A",
//   "1F41F 1F4A7"; a "U+" before each is allowed) or written as themselves, drawn side by side
//   from Noto Color Emoji onto one card; or "neutral": the answer has no fitting picture and
//   gets a neutral card.
// Blank lines and lines beginning with "#" are skipped. A picture must never spell its
// answer, so an image holding a letter or a digit is refused.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/rtl/AnsiString.h"

struct CPictureRow {
    bool neutral = true;
    std::string emoji; // UTF-8, empty for a neutral card
    int line = 0;      // in the table, 0 when the answer is not in it
};

class EPictureTable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CPictureTable {
public:
    // EPictureTable names the file and line of the first malformed line.
    static CPictureTable Read(const std::filesystem::path& file);

    // The table row of an answer (Windows-1250); nullptr when the table does not name it.
    const CPictureRow* Find(const AnsiString& answer) const;
    size_t size() const { return m_rows.size(); }
    const std::map<AnsiString, CPictureRow>& rows() const { return m_rows; }

private:
    std::map<AnsiString, CPictureRow> m_rows; // lower-cased answers
};
