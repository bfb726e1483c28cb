// Manifest text from anywhere: the reader must end (at the input's end or with an error text), keep its
// section path consistent with the elements it returned, and never return a node after failing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "graphics/resources/xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool keepComments : {false, true}) {
        Plix::XmlReader reader;
        reader.mKeepComments = keepComments;
        reader.OpenBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.xml");
        Plix::XmlNode node;
        int depth = 0;
        // Every node consumes input, and a self-closing element adds one end element: at most two nodes
        // per input character.
        size_t nodes = 0;
        while (reader.NextElement(node)) {
            if (++nodes > 2 * size + 2) std::abort();
            if (node.type == Plix::XmlNode::StartElement) ++depth;
            if (node.type == Plix::XmlNode::EndElement && --depth < 0) std::abort();
            if (reader.HadError()) std::abort();
        }
        if (reader.HadError() && reader.GetErrorText().empty()) std::abort();
    }
    return 0;
}
