#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BoardWorld;
class KCItem;

// The classes a scene's objects/object elements can name: class keyword -> a new item of that class, made for
// the world it will live in. "item" is there from the start; the board and the game above it add their classes
// with one line each before the first level loads:
//     classes.Register<KCPickItem>("pickable");
class ItemClassTable {
public:
    using Maker = std::function<std::unique_ptr<KCItem>(BoardWorld& world)>;

    ItemClassTable();

    // Appends a row; false (table unchanged) when the keyword is already taken or the maker is empty.
    bool Register(std::string keyword, Maker make);
    // A class made from the world alone.
    template <class T>
    bool Register(std::string keyword)
    {
        return Register(std::move(keyword), [](BoardWorld& world) -> std::unique_ptr<KCItem> {
            return std::make_unique<T>(world);
        });
    }

    // A new item of the class the keyword names (compared exactly, case included), or null when no row has it.
    std::unique_ptr<KCItem> Make(std::string_view keyword, BoardWorld& world) const;
    bool Has(std::string_view keyword) const;
    std::size_t Size() const { return mRows.size(); }

private:
    struct Row {
        std::string keyword;
        Maker make;
    };
    std::vector<Row> mRows;
};
