#pragma once

#include <cstddef>
#include <string>

// Shortens UTF-8 text to at most maxBytes, never inside a character's byte sequence.
inline void CutUtf8(std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}
