/*
 * Loads a font descriptor file and builds the font's layers from its commands. Load records the
 * path, then DescParser::LoadFile passes each command to HandleCommand. HandleCommand finds the
 * command in kCommands and checks its parameter count. It then changes defines or layers itself,
 * hands per-character lists to HandlePerCharacter, or hands image paths to SetLayerImage. Layers
 * live in mFontLayerList and are found by upper-case name through mFontLayerMap, and Release frees
 * the font when its count reaches zero.
 */
#include "graphics/fonts/font_data.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "framework/app/plix_app_base.h"
#include "framework/draw/image.h"
#include "framework/text/number_parse.h"
#include "framework/text/path_util.h"
#include "framework/text/string_convert.h"
#include "framework/text/string_format.h"
#include "graphics/software/memory_image.h"

namespace Plix {

namespace {

// Each enumerator is the index of its entry in kCommands, so the two must stay in the same order;
// kCommandCount sizes the table.
enum Command {
    kDefine, kCreateHorzSpanRectList, kSetDefaultPointSize, kCreateLayer, kCreateLayerFrom, kLayerRequireTags,
    kLayerExcludeTags, kLayerPointRange, kLayerSetPointSize, kLayerSetHeight, kLayerSetImage, kLayerSetDrawMode,
    kLayerSetColorMult, kLayerSetColorAdd, kLayerSetAscent, kLayerSetAscentPadding, kLayerSetLineSpacingOffset,
    kLayerSetOffset, kLayerSetCharWidths, kLayerSetSpacing, kLayerSetImageMap, kLayerSetCharOffsets,
    kLayerSetKerningPairs, kLayerSetBaseOrder, kLayerSetCharOrders, kLayerSetCharOffsetsShift, kCommandCount
};

constexpr int kAnyCount = -1;

struct CommandInfo {
    std::u16string_view upperName;
    // The number of parameters after the command word; kAnyCount accepts any number.
    int paramCount;
};

constexpr std::array<CommandInfo, kCommandCount> kCommands = {{
    {u"DEFINE", 2},
    {u"CREATEHORZSPANRECTLIST", 3},
    {u"SETDEFAULTPOINTSIZE", 1},
    {u"CREATELAYER", 1},
    {u"CREATELAYERFROM", 2},
    {u"LAYERREQUIRETAGS", 2},
    {u"LAYEREXCLUDETAGS", 2},
    {u"LAYERPOINTRANGE", 3},
    {u"LAYERSETPOINTSIZE", 2},
    {u"LAYERSETHEIGHT", 2},
    {u"LAYERSETIMAGE", 2},
    {u"LAYERSETDRAWMODE", 2},
    {u"LAYERSETCOLORMULT", 2},
    {u"LAYERSETCOLORADD", 2},
    {u"LAYERSETASCENT", 2},
    {u"LAYERSETASCENTPADDING", 2},
    {u"LAYERSETLINESPACINGOFFSET", 2},
    {u"LAYERSETOFFSET", 2},
    {u"LAYERSETCHARWIDTHS", 3},
    {u"LAYERSETSPACING", 2},
    {u"LAYERSETIMAGEMAP", 3},
    {u"LAYERSETCHAROFFSETS", 3},
    {u"LAYERSETKERNINGPAIRS", 3},
    {u"LAYERSETBASEORDER", 2},
    {u"LAYERSETCHARORDERS", 3},
    {u"LAYERSETCHAROFFSETSSHIFT", kAnyCount},
}};

// An int parameter: the raw text, no define lookup and no unquoting.
bool ReadInt(const DataElement& element, int& out) {
    // A list or a define name fails here, so these parameters must be written as numbers in the
    // command itself.
    return !element.mIsList && WStringToInt(static_cast<const SingleDataElement&>(element).mString, out);
}

// Layer names and tags are compared upper-case and in narrow form, so 'Main' and 'MAIN' name the
// same layer.
std::string UpperNarrow(const std::u16string& text) { return WStringToString(WStringToUpper(text)); }

}  // namespace

bool FontData::Error(const std::u16string& message) {
    DescParser::Error(message);
    // Without an app the message is only stored. mCurrentCmdText is non-empty only while LoadFile
    // runs a command, so errors raised outside reading show no line.
    if (mApp != nullptr) {
        std::u16string text = mFontErrorHeader + message;
        if (!mCurrentCmdText.empty()) {
            text += StrFormatW(u" on Line %d:\r\n\r\n", mCurrentLineNum) + mCurrentCmdText;
        }
        mApp->ShowPopupW(text);
    }
    return false;
}

bool FontData::TypeError() { return Error(u"Invalid Paramater Type"); }

bool FontData::Load(PlixAppBase* app, const std::string& path) {
    // A font loads once, and a second call is refused; whether the file itself succeeded is kept
    // in mLoaded.
    if (mLoaded) {
        return false;
    }
    mApp = app;
    mCurrentCmdText.clear();
    mFontErrorHeader = u"Font Descriptor Error in " + StringToWString(path) + u"\r\n";
    // mSourceFile is also the base for relative image paths in SetLayerImage.
    mSourceFile = path;
    mLoaded = LoadFile(path);
    return true;
}

void FontData::Release() {
    // fetch_sub returns the count before the decrement, so the release that takes it from 1 to 0
    // deletes the object.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

bool FontData::GetLayer(const DataElement& element, FontLayerInfo*& layer) {
    if (element.mIsList) {
        return false;
    }
    auto found = mFontLayerMap.find(UpperNarrow(static_cast<const SingleDataElement&>(element).mString));
    if (found == mFontLayerMap.end()) {
        return Error(u"Undefined Layer");
    }
    layer = found->second;
    return true;
}

bool FontData::HandleCommand(ListDataElement& params) {
    // ParseCommandText only calls here with a single first element, so the cast holds;
    // upper-casing before the table scan makes the command word case-insensitive.
    const std::u16string word = WStringToUpper(static_cast<SingleDataElement&>(*params.mElementVector[0]).mString);
    int command = 0;
    while (command < kCommandCount && kCommands[command].upperName != word) {
        ++command;
    }
    if (command == kCommandCount) {
        return Error(u"Unknown Command");
    }
    // The command word itself is not a parameter: DEFINE A 5 has two elements after it, matching
    // the table's 2.
    const int count = static_cast<int>(params.mElementVector.size()) - 1;
    if (kCommands[command].paramCount != kAnyCount && kCommands[command].paramCount != count) {
        return Error(u"Invalid Number of Parameters");
    }
    // param(0) is the first element after the command word.
    auto param = [&](int i) -> DataElement& { return *params.mElementVector[i + 1]; };

    switch (command) {
        case kDefine: {
            if (param(0).mIsList) return TypeError();
            const std::u16string name = WStringToUpper(static_cast<SingleDataElement&>(param(0)).mString);
            if (IsLiteral(name)) return TypeError();
            // The old value is removed before the new one is resolved, so if resolution fails the
            // name is left undefined, and a list value that names the define itself does not find
            // it.
            mDefineMap.erase(name);
            const DataElement& value = param(1);
            // A list is resolved once here, so later redefinitions of names inside it do not
            // change it. A single word naming a define takes a copy of that value; anything else
            // is stored as raw text, quotes included, and is unquoted when resolved.
            if (value.mIsList) {
                auto resolved = std::make_unique<ListDataElement>();
                if (!ResolveList(static_cast<const ListDataElement&>(value), *resolved)) return false;
                mDefineMap[name] = std::move(resolved);
            } else if (const DataElement* define = FindDefine(static_cast<const SingleDataElement&>(value).mString)) {
                mDefineMap[name] = define->Clone();
            } else {
                mDefineMap[name] = value.Clone();
            }
            return true;
        }
        case kCreateHorzSpanRectList: {
            if (param(0).mIsList) return TypeError();
            const std::u16string name = WStringToUpper(static_cast<SingleDataElement&>(param(0)).mString);
            std::vector<int> rect;
            std::vector<int> widths;
            if (!ResolveIntVector(param(1), rect) || rect.size() != 4 || !ResolveIntVector(param(2), widths)) {
                return TypeError();
            }
            auto list = std::make_unique<ListDataElement>();
            // Spans sit side by side from rect[0], each taking rect[1] and rect[3] unchanged: rect
            // (10, 20, 0, 30) with widths (5, 7) gives (10, 20, 5, 30) and (15, 20, 7, 30). x runs
            // in 64 bits so that the sum of many widths cannot wrap.
            int64_t x = rect[0];
            for (int w : widths) {
                auto item = std::make_unique<ListDataElement>();
                for (int64_t v : {x, int64_t{rect[1]}, int64_t{w}, int64_t{rect[3]}}) {
                    item->mElementVector.push_back(
                        std::make_unique<SingleDataElement>(StringToWString(std::to_string(v))));
                }
                list->mElementVector.push_back(std::move(item));
                x += w;
            }
            mDefineMap[name] = std::move(list);
            return true;
        }
        case kSetDefaultPointSize:
            // TypeError always returns false, so the result is ReadInt's, with a message added
            // when it fails.
            return ReadInt(param(0), mDefaultPointSize) || TypeError();
        case kCreateLayer:
        case kCreateLayerFrom: {
            if (param(0).mIsList) return TypeError();
            const std::string name = UpperNarrow(static_cast<SingleDataElement&>(param(0)).mString);
            FontLayerInfo* source = nullptr;
            // CREATELAYERFROM copies every setting of an existing layer; CREATELAYER starts from a
            // layer constructed with this font.
            if (command == kCreateLayerFrom && !GetLayer(param(1), source)) return TypeError();
            if (source != nullptr) {
                mFontLayerList.push_back(*source);
            } else {
                mFontLayerList.emplace_back(this);
            }
            // The map keeps the address of the list's last element, so the list's container must
            // keep element addresses fixed as later layers are added.
            if (!mFontLayerMap.emplace(name, &mFontLayerList.back()).second) {
                // The new layer stays in the list, drawn with its own settings but unreachable by name.
                Error(u"Layer Already Exists");
            }
            return true;
        }
        case kLayerSetCharWidths:
        case kLayerSetImageMap:
        case kLayerSetCharOffsets:
        case kLayerSetKerningPairs:
        case kLayerSetCharOrders:
            return HandlePerCharacter(command, params);
        case kLayerSetCharOffsetsShift:
            return true;
        default:
            break;
    }

    // The remaining commands all act on one layer.
    FontLayerInfo* layer = nullptr;
    // Every remaining command names its layer in the first parameter.
    if (!GetLayer(param(0), layer)) return TypeError();
    switch (command) {
        case kLayerRequireTags:
        case kLayerExcludeTags: {
            std::vector<std::u16string> tags;
            if (!ResolveStringVector(param(1), tags)) return TypeError();
            // Tags are appended, so repeated commands for one layer add to its list rather than
            // replace it.
            auto& into = command == kLayerRequireTags ? layer->mRequiredTags : layer->mExcludedTags;
            for (const auto& tag : tags) into.push_back(UpperNarrow(tag));
            return true;
        }
        case kLayerPointRange: {
            int minimum = 0;
            int maximum = 0;
            if (!ReadInt(param(1), minimum) || !ReadInt(param(2), maximum)) return TypeError();
            layer->mMinPointSize = minimum;
            layer->mMaxPointSize = maximum;
            return true;
        }
        case kLayerSetPointSize: return ReadInt(param(1), layer->mPointSize) || TypeError();
        case kLayerSetHeight: return ReadInt(param(1), layer->mHeight) || TypeError();
        case kLayerSetAscent: return ReadInt(param(1), layer->mAscent) || TypeError();
        case kLayerSetAscentPadding: return ReadInt(param(1), layer->mAscentPadding) || TypeError();
        case kLayerSetLineSpacingOffset: return ReadInt(param(1), layer->mLineSpacingOffset) || TypeError();
        case kLayerSetSpacing: return ReadInt(param(1), layer->mSpacing) || TypeError();
        case kLayerSetBaseOrder: return ReadInt(param(1), layer->mBaseOrder) || TypeError();
        case kLayerSetImage: return SetLayerImage(*layer, param(1));
        case kLayerSetDrawMode: {
            int mode = 0;
            // Only the two known modes are accepted; any other number is a type error.
            if (!ReadInt(param(1), mode) || (mode != DrawModeNormal && mode != DrawModeAdditive)) return TypeError();
            layer->mDrawMode = mode;
            return true;
        }
        // A colour is four numbers from 0 to 1 or one packed int, as ResolveColor reads them.
        case kLayerSetColorMult: return ResolveColor(param(1), layer->mColorMult) || TypeError();
        case kLayerSetColorAdd: return ResolveColor(param(1), layer->mColorAdd) || TypeError();
        case kLayerSetOffset: {
            std::vector<int> offset;
            if (!ResolveIntVector(param(1), offset) || offset.size() != 2) return TypeError();
            layer->mOffsetX = offset[0];
            layer->mOffsetY = offset[1];
            return true;
        }
        default:
            return Error(u"Unknown Command");
    }
}

// Parameter 1 lists one key string per entry and parameter 2 the matching values, paired by
// position.
bool FontData::HandlePerCharacter(int command, ListDataElement& params) {
    auto param = [&](int i) -> DataElement& { return *params.mElementVector[i + 1]; };
    FontLayerInfo* layer = nullptr;
    std::vector<std::u16string> keys;
    if (!GetLayer(param(0), layer) || !ResolveStringVector(param(1), keys)) return TypeError();

    // Image maps take a list of four-number rectangles and offsets take a list of number pairs;
    // widths, orders and kerning take one int per key.
    const bool rectValues = command == kLayerSetImageMap || command == kLayerSetCharOffsets;
    std::vector<int> numbers;
    ListDataElement rects;
    if (rectValues ? !ResolveToList(param(2), rects) : !ResolveIntVector(param(2), numbers)) return TypeError();
    const std::size_t valueCount = rectValues ? rects.mElementVector.size() : numbers.size();
    // The counts are compared before anything is applied, so a mismatched command changes nothing.
    if (keys.size() != valueCount) return Error(u"List Size Mismatch");

    Image* image = layer->mImage.GetImage();
    // Image maps are checked against the layer's image, so LAYERSETIMAGE must come first.
    if (command == kLayerSetImageMap && image == nullptr) return Error(u"Layer image not set");

    // A kerning key holds two characters, the glyph and the one after it; every other key is one
    // character.
    const std::size_t keyLength = command == kLayerSetKerningPairs ? 2 : 1;
    const std::size_t rectSize = command == kLayerSetImageMap ? 4 : 2;
    bool skipped = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::vector<int> rect;
        // A malformed entry is skipped while the others are still applied; the command reports a
        // type error only after the loop.
        if (keys[i].size() != keyLength ||
            (rectValues && (!ResolveIntVector(*rects.mElementVector[i], rect) || rect.size() != rectSize))) {
            skipped = true;
            continue;
        }
        if (command == kLayerSetImageMap) {
            // Negative sizes count as outside: they would reach the scaled copies as image sizes.
            const int64_t x = rect[0], y = rect[1], w = rect[2], h = rect[3];
            // The sums are taken in 64 bits so that a large x plus w cannot wrap past the check:
            // with an image 100 wide, x 90 and w 20 reach 110 and fail. Entries before the failing
            // one stay applied.
            if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > image->GetWidth() || y + h > image->GetHeight()) {
                return Error(u"Image rectangle out of bounds");
            }
        }
        // A glyph is created on the first use of its character.
        GlyphInfo& glyph = layer->mGlyphMap[keys[i][0]];
        switch (command) {
            case kLayerSetCharWidths: glyph.mWidth = numbers[i]; break;
            case kLayerSetCharOrders: glyph.mOrder = numbers[i]; break;
            case kLayerSetKerningPairs:
                // Only the low byte is kept and it is read as signed, so 300 becomes 44 and -3
                // stays -3.
                glyph.mKerningOffsets[keys[i][1]] = static_cast<int8_t>(static_cast<uint8_t>(numbers[i] & 0xFF));
                break;
            case kLayerSetCharOffsets:
                glyph.mOffsetX = rect[0];
                glyph.mOffsetY = rect[1];
                break;
            case kLayerSetImageMap: glyph.mImageRect = Rect(rect[0], rect[1], rect[2], rect[3]); break;
            default: break;
        }
    }
    if (command == kLayerSetImageMap) {
        int64_t tallest = 0;
        // Only characters below 256 are measured, and the break relies on the map visiting keys in
        // ascending order. A glyph 12 high with a y offset of 3 counts as 15.
        for (const auto& [ch, glyph] : layer->mGlyphMap) {
            if (ch >= 256) break;
            tallest = std::max(tallest, int64_t{glyph.mImageRect.height} + glyph.mOffsetY);
        }
        // This is recomputed only by image maps, so offsets set later are not reflected until the
        // next image map command.
        layer->mDefaultHeight = static_cast<int>(std::min<int64_t>(tallest, INT32_MAX));
    }
    return skipped ? TypeError() : true;
}

bool FontData::SetLayerImage(FontLayerInfo& layer, const DataElement& pathElement) {
    std::u16string value;
    if (!ResolveString(pathElement, value)) return TypeError();
    if (mApp == nullptr) return Error(u"Failed to Load Image");
    // A relative path is taken from the descriptor file's directory.
    const std::string fullPath = ResolveRelativePath(WStringToString(value), GetFileDir(mSourceFile, false));
    SharedImageHandle handle;
    bool created = false;
    mApp->GetSharedImage(handle, fullPath, "", &created);
    Image* image = handle.GetImage();
    if (image == nullptr) return Error(u"Failed to Load Image");
    // Only an image that this call created is converted, so one already shared from an earlier
    // load is left as it is.
    if (created) {
        if (auto* memory = dynamic_cast<MemoryImage*>(image)) memory->Palletize();
    }
    layer.mImage = std::move(handle);
    return true;
}

}  // namespace Plix
