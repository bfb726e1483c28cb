#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/level/client_visit.h"
#include "engine/xml/xml_node.h"

struct AnmFile;
class CafeWorld;
class PicturePreloader;

// What a café day shows, read ahead of its use off the main thread: the interface's pictures of the level's
// start, the pictures of the scene's parts and of its guests, and the music the day starts with. The café board
// tells it where the level's load stands; the pictures are held until the level goes.
class LevelReadAhead {
public:
    explicit LevelReadAhead(CafeWorld& cafe);
    ~LevelReadAhead();
    LevelReadAhead(const LevelReadAhead&) = delete;
    LevelReadAhead& operator=(const LevelReadAhead&) = delete;

    // A part's animations by the part's name (null: none).
    using PartAnimations = std::function<const AnmFile*(const char* part)>;
    // The pictures a visit of the level draws ("client" or "family" with its members' skins), each once: those
    // the records of its members' skins in their parts' animations name, as the parts find them.
    static std::vector<std::string> ClientPictureNames(const std::string& type,
                                                       const std::array<std::string, ClientVisit::kMaxPersons>& persons,
                                                       const PartAnimations& animations);

    // Main thread, as the load screen shows and before the loader starts: the interface's pictures of the
    // level's start begin decoding.
    void OnLoadStarting(bool survival);
    // Loader thread, the level read and before its wait for the pictures: the music of the café the day plays in
    // (Begin's) is read (it is taken as the day starts).
    void ReadMusic();
    // Loader thread, before the level's items are made: the pictures of the scene's parts and of its guests
    // begin decoding (a career day's in its café: the skins of the upgrades it may show).
    void Begin(XmlNode sceneRoot, XmlNode level, bool survival, int cafe);
    // Loader thread, the level read: returns once the pictures the day starts with are decoded; the later
    // guests' follow behind it.
    void LevelRead();
    // The pictures held for the level go.
    void Release();
    // A share of the shared pictures goes, or once none is left the preloader with the rest; false once it has
    // gone (Release lets all of it go at once).
    bool ReleaseStep();
    // Returns once every picture asked for is decoded, the guests' too (tests and measurements).
    void Wait();

private:
    bool MakesPictures() const;

    CafeWorld& mCafe;
    int mCafeNumber = 1;  // the café of the level begun last
    // The pictures of the level's parts and guests, decoded ahead of their use and held through the level.
    std::unique_ptr<PicturePreloader> mPictures;
    // Between Begin and LevelRead: the pictures the day starts with, and those of the guests who come later.
    std::vector<std::string> mWithTheLoad;
    std::vector<std::string> mAhead;
};
