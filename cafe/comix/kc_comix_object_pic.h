#pragma once

#include <string>

#include "cafe/comix/comix_image_ref.h"
#include "cafe/comix/kc_comix_object.h"
#include "engine/app/engine_math.h"
#include "framework/draw/color.h"
#include "framework/draw/rect.h"
#include "framework/math/matrix3x3.h"

// What the actors of a cutscene change on a picture or text, and what its drawing uses.
struct ComixPicProps {
    Color color = Color::White;  // red, green and blue; the alpha is the property below
    PlixVector2 pos;
    PlixVector2 offset;
    bool centerposGlobal = false;
    PlixVector2 centerpos;
    float scale = 1.0f;
    float alpha = 1.0f;
    bool visible = true;
    float angle = 0.0f;  // degrees
    bool staticMask = false;
    PlixVector2 maskStaticPos;
    Rect clip{0, 0, 1024, 768};
};

// A picture of a cutscene (type "pic"): an image of the cutscene's atlas pack or a file, optionally seen through
// a mask, placed, scaled, turned, clipped and faded by its current properties.
class KCComixObjectPic : public KCComixObject {
public:
    void Load(KCComix& comix, XmlNode element) override;
    // The current properties become the loaded ones again.
    void Reset() override { mCurrent = mInitial; }
    void Draw(Plix::Graphics& g) override;
    KCComixObjectPic* AsPic() override { return this; }

    // The picture's own attributes: file, pos, offset, maskStaticPos, color.
    virtual void LoadPicAttrs(KCComix& comix, XmlNode element);

    ComixPicProps& Current() { return mCurrent; }
    const ComixPicProps& Current() const { return mCurrent; }
    const ComixImageRef& Picture() const { return mPicture; }
    // The transform Draw uses for the current properties (without the displacement of an atlas picture).
    Plix::Matrix3x3 BuildMatrix() const;

protected:
    std::string mFile;
    std::string mMaskFile;
    ComixImageRef mPicture;
    ComixImageRef mMask;
    ComixPicProps mInitial;
    ComixPicProps mCurrent;
};
