// Parses the input as a settings file. Whatever parses must format back to text that parses to the same
// contents, formatting must be stable from then on, and no cut of the formatted text may parse.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files/settings_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    plat::SettingsTable table;
    int line = 0;
    if (!table.parse(text, &line)) {
        if (!table.empty() || line <= 0) std::abort();
        return 0;
    }
    // The heading names an owner, whatever bytes its name holds.
    const std::string_view owner = text.substr(0, 32);
    const std::string formatted = table.format(owner);
    plat::SettingsTable again;
    if (!again.parse(formatted) || !(again == table)) std::abort();
    if (again.format(owner) != formatted) std::abort();
    plat::SettingsTable cut;
    if (cut.parse(std::string_view(formatted).substr(0, size % formatted.size()))) std::abort();

    // Key paths come from callers too; normalising must be idempotent.
    const std::string key = plat::SettingsTable::normalizeKey(text.substr(0, 256));
    if (plat::SettingsTable::normalizeKey(key) != key) std::abort();
    return 0;
}
