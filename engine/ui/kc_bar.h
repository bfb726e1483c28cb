#pragma once

#include "engine/textures/image_handle.h"
#include "engine/textures/kc_texture.h"
#include "engine/ui/kc_candy_widget.h"

// A progress bar of equal segments side by side from the left edge, each drawn with the fill picture or the
// empty picture by value / max. The segment width is the pictures' source width, scaled by the scale of the
// widget and its ancestors.
class KCBar : public KCCandyWidget {
public:
    explicit KCBar(KCCandyWidget* parent);

    void Draw(Plix::Graphics& g) override;
    // The base, then the frames of both pictures lock, respectively unlock.
    void Activate() override;
    void Deactivate() override;
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;

    void SetMax(int max) { mMax = max; }
    void SetValue(int value) { mValue = value; }
    // The common attributes, seg_width, and the "fill" and "empty" pictures: the registered picture named by
    // texture, its source rectangle (u, v, seg_width, height; height the widget's by default). A picture that
    // is not registered is skipped with a log line.
    void LoadXml(XmlNode element);
    // Both pictures take the image as their only frame.
    void SetImage(const ImageHandle& handle);

    int GetMax() const { return mMax; }
    int GetValue() const { return mValue; }
    const KCTexture& GetFill() const { return mFill; }
    const KCTexture& GetEmpty() const { return mEmpty; }

private:
    int mMax = 0;
    int mValue = 0;
    KCTexture mFill;
    KCTexture mEmpty;
};
