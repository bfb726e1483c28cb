#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "cafe/tutorial/tutorial_mini_game.h"
#include "engine/textures/image_handle.h"
#include "engine/ui/kc_dialog.h"

class CafeWorld;
class KBoard_Hud;

// The row of bonus pieces at the bottom of the screen. Pieces enter at the right and slide left until they touch;
// the player clicks pieces out, and three or more equal pieces side by side at rest are consumed: the café's rules
// apply their bonus, and while the level still asks for runs of that type the pieces fly to its task icon on
// the HUD and count the task down as they land. Built from the ui.xml dialog "minigame", whose children give the
// piece buttons ("tray…"), their effect elements ("effect_elem…") and the coin animations ("coin_anim…"); a
// dialog short of them makes a row that cannot grow. Lives as the HUD's child "minigame".
class KCMiniGame : public KCDialog, public TutorialMiniGame {
public:
    static constexpr int kTypes = 5;  // coin, happy, clean, speed, ice
    static constexpr int kMaxPieces = 18;
    static constexpr int kRowY = 715;
    static constexpr int kLeftX = 17;
    // Where a piece's effect element sits against its button.
    static constexpr int kEffectDX = -11;
    static constexpr int kEffectDY = -17;
    // The coin animation of a run of n: (n * kCoinStepX + x0 + kCoinDX, y0 + kCoinDY) from the run's first piece.
    static constexpr int kCoinStepX = 25;
    static constexpr int kCoinDX = -200;
    static constexpr int kCoinDY = -210;
    // Speeds beyond this are taken as a broken level file.
    static constexpr float kMaxSpeed = 100000.0f;

    // How a piece leaves the row.
    enum class Leave : int {
        Quiet = 0,  // full row, reset
        Click = 1,
        Coin = 2,
        Clean = 3,
        Ice = 4,
        Happy = 5,
        Speed = 6,
    };

    // uiRoot: the root of cfg/ui.xml (null: an empty dialog). Made with the café's world: the row moves with the
    // steps of its clock, draws its pieces from its random source and hands its runs to the rules.
    KCMiniGame(CafeWorld& cafe, KCCandyWidget* parent, KCEngine* engine, XmlNode uiRoot);
    ~KCMiniGame() override;

    // partparams of the level node: the weights and speed, and the pictures of the types (level loader thread).
    // The row runs on the main thread meanwhile, so they are kept aside until StartLevel takes them.
    void LoadPartParams(XmlNode level);
    // The level starts (main thread): the loaded weights and speed take effect and the row is emptied.
    void StartLevel();
    // A random type (never a third equal piece at the right) added clickable at the right; the type, or -1 when
    // no type can be drawn or the row cannot grow.
    int SpawnRandomPiece();
    // False (and no piece) for a type outside 0..4 or when no button or effect element is free.
    bool AddPieceOfType(int type, bool clickable, bool atLeft);
    // The rush reached its start count: the running tutorial's next scripted type (not clickable), else a random
    // piece; nothing while the tutorial holds the mini-game back.
    void AddRushPiece();
    // The piece of that button leaves with a click; a widget of no piece does nothing.
    void ClickPiece(KCCandyWidget* button);

    // TutorialMiniGame.
    void EnablePiece(int n) override;
    void EnableAllPieces() override;
    void Reset() override;

    // Piece types from the left, the waiting types (next first) and the normalised weights.
    std::vector<int> GetRowTypes() const;
    const std::deque<int>& GetWaiting() const { return mWaiting; }
    const std::array<float, kTypes>& GetWeights() const { return mWeights; }
    float GetSpeed() const { return mSpeed; }
    int GetPieceCount() const { return static_cast<int>(mRow.size()); }
    // The button of the n-th piece from the left (from 0), or null.
    KCCandyWidget* GetPieceButton(int index) const { return HasPiece(index) ? PieceAt(index).button : nullptr; }
    float GetPieceX(int index) const { return HasPiece(index) ? PieceAt(index).x : 0.0f; }
    // The type of the n-th piece from the left (from 0), or -1.
    int GetPieceType(int index) const { return HasPiece(index) ? PieceAt(index).type : -1; }
    // Moves whenever a piece joins or leaves the row or moves along it: while it stands, so do the pieces' buttons,
    // types and places.
    std::uint64_t RowChanges() const { return mRowChanges; }
    std::size_t GetFlyGroupCount() const { return mFlyGroups.size(); }
    const std::deque<KCCandyWidget*>& GetCoinAnims() const { return mCoinAnims; }

    // Flights, then (while the tutorial allows the mini-game) the waiting pieces, the row's movement and a run.
    void Update() override;
    void OnButton(intptr_t id) override;
    void Activate() override;
    void Deactivate() override;
    void ForEachPicture(const std::function<void(ImageHandle&)>& visit) override;
    // The pieces' pictures (unlocked), which the row locks as it shows.
    std::vector<ImageHandle> PicturesOfTheStart() const;
    // Collects the piece buttons, effect elements and coin animations as the dialog is built.
    void AddChild(const std::string& name, KCCandyWidget* child) override;
    using KCDialog::AddChild;
    // A child leaving the tree is forgotten wherever it is kept.
    void RemoveChild(Plix::Widget* widget) override;

private:
    struct Piece {
        float x = 0.0f;
        KCCandyWidget* button = nullptr;
        KCCandyWidget* effect = nullptr;
        int type = 0;
    };
    struct Flight {
        KCCandyWidget* widget;
        float startX, startY, endX, endY;
        bool hideOnLanding;  // its effect has no flight of its own
    };
    struct FlyGroup {
        float time = 0.0f;
        int type = 0;
        std::vector<Flight> flights;
    };

    // The pieces at rest at the left of the row after its last move (the first count), what the next one rests
    // against, the run among them so far and the count of this dialog's children's place changes then.
    struct Rest {
        std::size_t count = 0;
        float target = static_cast<float>(kLeftX);
        std::size_t runFirst = 0;
        std::size_t runLength = 0;
        int runType = -1;
        uint32_t childPlaceChanges = 0;
    };

    // Picture kinds per type.
    enum Picture { kPiece = 0, kSecond = 1, kEffect = 2, kPictures = 3 };

    void LoadPictures();
    int DrawType() const;
    // The piece becomes clickable and shines (its glow shown as under the pointer): the one piece the tutorial
    // points out.
    static void LightUp(const Piece& piece);
    // The piece at that index leaves the row by the mode. False when its button is left on screen (a flying
    // button without a flight effect).
    bool RemovePieceAt(std::size_t index, Leave mode, bool fly);
    // The index of the piece of that button, or -1.
    int FindPiece(const Plix::Widget* button) const;
    void UpdateFlights();
    // Moves the row toward rest; the run found at rest as [first, first + length), length 0 when none.
    void MoveRow(std::size_t& first, std::size_t& length);
    void ConsumeRun(std::size_t first, std::size_t length);
    void PlaceCoinAnimation(int length, int x0, int y0);
    // The task icon of the type, in this dialog's coordinates, or the start point when the HUD shows none.
    void TaskIconPosition(int type, float& x, float& y) const;
    void LandFlyGroup(const FlyGroup& group);
    KBoard_Hud* Hud() const;
    void PlaySound(const char* name);

    CafeWorld& mCafe;
    std::vector<Piece> mRow;  // leftmost first
    std::uint64_t mRowChanges = 0;

    Rest mRest;  // forgotten at every change of mRow
    bool mForeignButtons = false;  // a piece button not made as this dialog's child
    bool HasPiece(int index) const { return index >= 0 && index < static_cast<int>(mRow.size()); }
    const Piece& PieceAt(int index) const { return mRow[static_cast<std::size_t>(index)]; }
    std::deque<KCCandyWidget*> mFreeButtons;
    std::deque<KCCandyWidget*> mFreeEffects;
    std::deque<KCCandyWidget*> mCoinAnims;
    std::deque<int> mWaiting;  // last pushed out comes back first
    std::vector<FlyGroup> mFlyGroups;
    std::array<float, kTypes> mWeights{};
    float mSpeed = 0.0f;
    // Written by the level loader, read by the main thread only once the loaded level is handed over.
    std::array<float, kTypes> mLoadedWeights{};
    float mLoadedSpeed = 0.0f;
    std::array<std::array<ImageHandle, kTypes>, kPictures> mImages;
    bool mActive = false;
    // The tutorial's piece to enable (from 1) once the row has grown to it; 0 when none is waiting.
    int mPendingEnable = 0;
};
