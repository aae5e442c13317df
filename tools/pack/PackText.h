#pragma once
// Conversions at the tool's edges: the command line and the terminal speak UTF-8, the archive
// and the module Windows-1250.
#include <string>

#include "platform/rtl/AnsiString.h"

// A path from the command line as the archive classes take it; CPackError when the path has
// a character that Windows-1250 cannot hold (the classes could not reach the file).
AnsiString PathForArchive(const std::string& utf8Path);

// Strict conversion of UTF-8 text to Windows-1250. A leading byte order mark is dropped.
// On invalid UTF-8 or a character outside the code page, returns false and sets problem to
// "line L, column C: ..." (1-based).
bool ConvertUtf8Text(const std::string& utf8, AnsiString& out, std::string& problem);

// The same for one name: false when the name is not valid UTF-8 or not representable.
bool ConvertUtf8Name(const std::string& utf8, AnsiString& out);

std::string Utf8(const AnsiString& cp1250);

// UTF-8 text made safe for a terminal: the C0 controls (line breaks too, unless keepLineBreaks)
// and DEL become "\xNN", the C1 controls (U+0080 to U+009F) "\u00NN". Names and material come
// from the archive, and a terminal acts on the escape sequences they may hold.
std::string Printable(const std::string& utf8, bool keepLineBreaks = false);

// A JSON text (as nlohmann's dump writes it, the C0 controls already escaped) with DEL and the
// C1 controls of its strings escaped as "\u00NN" too: the same values, nothing a terminal acts on.
std::string JsonPrintable(const std::string& json);
