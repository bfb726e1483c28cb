#pragma once

#include <memory>
#include <string>

namespace Plix {

class Font;

// What the graphics layer supplies for the fonts the framework makes for itself (the default fonts of its
// buttons and dialog). The framework cannot name the graphics layer's font types, so it asks through this
// interface; the program hands one to the application.
class FontFactory {
public:
    virtual ~FontFactory() = default;

    // The system font nearest to the face, size in points; charSet as the system numbers character sets
    // (0 the western one, 1 the default). Null when no font can be made.
    virtual std::unique_ptr<Font> MakeSysFont(const std::string& face, int pointSize, int charSet, bool bold,
                                              bool italic, bool underline) = 0;
};

}  // namespace Plix
