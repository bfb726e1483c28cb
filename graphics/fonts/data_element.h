#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Plix {

// A value of a description file: one token's text, or a parenthesised list of values.
class DataElement {
public:
    explicit DataElement(bool isList) : mIsList(isList) {}
    DataElement(const DataElement&) = default;
    DataElement& operator=(const DataElement&) = default;
    virtual ~DataElement() = default;

    // A deep copy owned by the caller.
    virtual std::unique_ptr<DataElement> Clone() const = 0;

    bool mIsList;
};

// One token, its text exactly as tokenized (quote characters included).
class SingleDataElement : public DataElement {
public:
    SingleDataElement() : DataElement(false) {}
    explicit SingleDataElement(std::u16string text) : DataElement(false), mString(std::move(text)) {}

    std::unique_ptr<DataElement> Clone() const override;

    std::u16string mString;
};

// An ordered list of values that it owns.
class ListDataElement : public DataElement {
public:
    ListDataElement() : DataElement(true) {}
    ListDataElement(const ListDataElement& other);
    ListDataElement& operator=(const ListDataElement& other);

    std::unique_ptr<DataElement> Clone() const override;

    std::vector<std::unique_ptr<DataElement>> mElementVector;
};

}  // namespace Plix
