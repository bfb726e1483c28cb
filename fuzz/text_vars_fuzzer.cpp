// Reads the input as a text to expand (its first line) and variables (each further line "name=value", values
// taking the input's bytes as they come). Whatever the variables name, in themselves or in each other, the
// expansion ends and stays within its length.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/text/kc_text_vars.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto widen = [](std::string_view bytes) { return std::u16string(bytes.begin(), bytes.end()); };
    KCTextVars vars;
    std::size_t end = input.find('\n');
    const std::string_view text = input.substr(0, end);
    while (end != std::string_view::npos) {
        const std::size_t start = end + 1;
        end = input.find('\n', start);
        const std::string_view line = input.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            vars.Set(std::string(line.substr(0, equals)), widen(line.substr(equals + 1)));
    }
    KCTextVars::Used used;
    const std::u16string out = vars.Expand(widen(text), &used);
    if (out.size() > KCTextVars::kMaxLength) std::abort();
    return 0;
}
