#pragma once

#include <string>

#include "cafe/comix/kc_comix_object_pic.h"

// A text of a cutscene (type "text"): a localised text rendered once, in white and word-wrapped, into an image
// of its rectangle's size, then drawn and changed like a picture (tinted black unless it has a colour).
class KCComixObjectText : public KCComixObjectPic {
public:
    // The rendered image's sides are held to 1 .. kMaxSide pixels.
    static constexpr int kMaxSide = 2048;

    void LoadPicAttrs(KCComix& comix, XmlNode element) override;

    const std::u16string& GetText() const { return mText; }

private:
    std::u16string mText;
};
