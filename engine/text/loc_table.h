#pragma once

#include <map>
#include <string>

// Every on-screen text of the game by id, loaded once from cfg/loc.xml. A missing text shows as "$" followed by
// its id, so gaps in a translation are visible rather than empty. Filled before the main loop starts and read
// only on the main thread afterwards.
class LocTable {
public:
    static constexpr const char* kFileName = "cfg/loc.xml";

    virtual ~LocTable() = default;

    // Reads cfg/loc.xml: every "loc" child of "root" with an "id" enters its "text" (empty when absent); the
    // first of a duplicate id wins. Texts and ids are kept whole, whatever their length. A missing or
    // unreadable file, or one without "root", leaves the table empty: every text then shows as "$id". Always
    // true.
    bool Load();
    // The same from a document already in memory (the bytes of a loc file).
    bool LoadFromMemory(const std::string& bytes);

    // The text of the id, or "$" followed by the id.
    std::u16string Get(const std::string& id) const;
    // Enters the text unless the id is there already; true when it was entered.
    bool Add(const std::string& id, const std::u16string& text);
    bool Has(const std::string& id) const { return mTexts.count(id) != 0; }
    size_t Size() const { return mTexts.size(); }

private:
    std::map<std::string, std::u16string> mTexts;
};
