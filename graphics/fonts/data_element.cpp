/*
 * Deep copies of data elements: a list copy clones each item through its virtual Clone, so the
 * copy owns new items and shares none with its source.
 */
#include "graphics/fonts/data_element.h"

namespace Plix {

std::unique_ptr<DataElement> SingleDataElement::Clone() const { return std::make_unique<SingleDataElement>(*this); }

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) {
    mElementVector.reserve(other.mElementVector.size());
    for (const auto& element : other.mElementVector) {
        // Clone copies each item as its own dynamic type, single or list, so nested lists are
        // copied all the way down.
        mElementVector.push_back(element->Clone());
    }
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this != &other) {
        // Built aside first: the source may be one of our own items.
        ListDataElement copy(other);
        mElementVector = std::move(copy.mElementVector);
    }
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Clone() const { return std::make_unique<ListDataElement>(*this); }

}  // namespace Plix
