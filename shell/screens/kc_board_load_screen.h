#pragma once

#include "engine/ui/kc_dialog.h"

class KCEngine3;

// The picture shown while a level loads (ui.xml "load_screen"): one of three layers by café, the pictures "normal"
// (café 1), "normal2" (café 2) and "normal3" (café 3).
class KCBoard_LoadScreen : public KCDialog {
public:
    KCBoard_LoadScreen(KCEngine3* app, XmlNode uiRoot);

    // Shows the screen with the café's picture. chapter is the level's café (in survival the café, with the café
    // as level); the first level of cafés 2 and 3 (16, 36) still shows the café before.
    void ShowFor(int chapter, int level);

    // The dialog, then the pictures "normal2" and "normal3" as layers 1 and 2.
    void LoadXml(XmlNode element) override;

    void Activate() override;
    void Deactivate() override;

protected:
    // Each café's picture fills the screen: only the shown one is decoded as the screen shows (on the main thread,
    // before the level's loader starts), not the two hidden beside it.
    bool HoldsWhileShown(const KCTexture& texture) const override;

private:
    bool mActive = false;
};
