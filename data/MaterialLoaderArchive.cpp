// The loader over the module's archive, apart from the rest so that the loader can be used
// (and tested) over any text and lookup without the archive's media machinery.
#include <algorithm>

#include "archive/ResDatFile.h"
#include "data/MaterialLoader.h"

MaterialLoader::MaterialLoader(RESDATFILE& archive)
    : m_readMaterial([&archive]() -> std::optional<AnsiString> {
          const int index = archive.findEntry(kMaterialEntryName);
          if (index < 0 || archive.entry(index).size > kMaxTextEntryBytes) return std::nullopt;
          // An entry that cannot be read whole counts as absent: half a material is no material;
          // so does one larger than any material, which is not read at all.
          AnsiString text(static_cast<size_t>(std::max(0, archive.entry(index).size)), '\0');
          if (!archive.readEntry(index, text.data())) return std::nullopt;
          return text;
      }),
      m_hasEntry([&archive](const AnsiString& name) { return archive.findEntry(name) >= 0; }) {}
