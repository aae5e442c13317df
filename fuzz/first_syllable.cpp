// Splits arbitrary bytes as a word with FirstSyllable. Any crash or stray read is a finding, and
// so is a result that is not the beginning of the word in capitals (trailing marks dropped), or
// more than one message box for one word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/SysUtils.h"
#include "util/ModuleMessageBox.h"
#include "util/Syll.h"
#include "util/WordText.h"

namespace {

int g_boxes = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool hooked = [] {
        SetModuleMessageBoxHook([](const AnsiString&, const AnsiString&) { ++g_boxes; });
        return true;
    }();
    (void)hooked;
    g_boxes = 0;
    const AnsiString word(reinterpret_cast<const char*>(data), size);
    const AnsiString syllable = FirstSyllable(word);
    const AnsiString upper = AnsiUpperCase(StripTrailingMarks(word));
    if (upper.compare(0, syllable.size(), syllable) != 0) std::abort();
    if (g_boxes > 1) std::abort();
    return 0;
}
