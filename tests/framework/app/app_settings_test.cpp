/*
 * Checks how the application's settings travel between the application object and a settings
 * store: the first test saves to a real file and loads it into a second application, and the
 * others use the fake platform's in-memory store. Values are read and written under kKey with the
 * plat helpers and compared with the application's fields after LoadSettings or SaveSettings. The
 * tests cover the in-progress marker that reveals an unfinished run, clamping of stored values,
 * rejection of mistyped or short values, sub-key paths, an empty key that turns settings off,
 * failed writes, batching of saves, and where the settings file is placed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/files/settings_value_types.h"
#include "tests/framework/app/app_test_support.h"
#include "tests/support/temp_dir.h"

namespace app_settings_test {

namespace {

using apptest::FakePlatform;
using apptest::TestApp;

// The store path that the key set by FakePlatform::make ends up under; the tests read and write
// values here directly, next to the application.
constexpr const char* kKey = "SOFTWARE\\Tarvik Games\\Test";

TEST(AppSettings, RoundTripThroughTheSettingsFile) {
    // The file lives in a temporary folder, so the test never touches a real configuration.
    testing_support::TempDir dir;
    const std::string file = dir.path() + "/settings.reg";
    {
        // The first store and application live only in this scope, so the second half reads back
        // only what reached the file.
        plat::FileSettingsStore store(file);
        FakePlatform platform;
        auto services = platform.services();
        services.settings = &store;
        auto app = platform.make(services);
        app->LoadSettings();
        // A run in progress is marked at once.
        EXPECT_EQ(plat::readSettingsDword(store, kKey, "InProgress"), 1u);
        // Volumes are saved as whole percents by truncation: 0.999 is stored as 99 and loads back
        // as 0.99, not as 1.0.
        app->mMusicVolume = 0.999;
        app->mSfxVolume = 0.5;
        app->mPreferredX = 12;
        app->mPreferredY = -3;
        app->mWaitForVSync = true;
        app->mCustomCursors = true;
        app->mWindowed = true;
        app->Mute(false);
        app->Mute(true);
        app->SaveSettings();
    }
    plat::FileSettingsStore store(file);
    EXPECT_EQ(plat::readSettingsDword(store, kKey, "MusicVolume"), 99u);
    EXPECT_EQ(plat::readSettingsDword(store, kKey, "Muted"), 1u);
    EXPECT_EQ(plat::readSettingsDword(store, kKey, "ScreenMode"), 0u);
    // SaveSettings clears the in-progress marker that LoadSettings set, which is why the next load
    // counts the previous run as clean.
    EXPECT_EQ(plat::readSettingsDword(store, kKey, "InProgress"), 0u);

    FakePlatform platform;
    auto services = platform.services();
    services.settings = &store;
    auto app = platform.make(services);
    app->LoadSettings();
    EXPECT_DOUBLE_EQ(app->mMusicVolume, 0.99);
    EXPECT_DOUBLE_EQ(app->mSfxVolume, 0.5);
    EXPECT_EQ(app->mPreferredX, 12);
    EXPECT_EQ(app->mPreferredY, -3);
    EXPECT_TRUE(app->mWaitForVSync);
    EXPECT_TRUE(app->mCustomCursors);
    EXPECT_TRUE(app->IsMuted());
    EXPECT_TRUE(app->mPreviousRunClean);
}

// Both applications share the platform's in-memory store, so the second one finds the marker that
// the first left set.
TEST(AppSettings, AnUnfinishedRunIsSeenAtTheNextStart) {
    FakePlatform platform;
    {
        auto crashed = platform.make();
        crashed->LoadSettings();
        crashed->mSettingsLoaded = false;  // dies without saving
        crashed->mRegistryKey.clear();     // nor does its destructor save
    }
    auto app = platform.make();
    app->LoadSettings();
    EXPECT_FALSE(app->mPreviousRunClean);
}

TEST(AppSettings, ValuesFromTheFileAreBroughtIntoRange) {
    struct Case {
        const char* name;
        uint32_t stored;
        double music;
        bool muted;
    };
    // Each stored number is used both as the volume percent and as the Muted flag; a nonzero flag
    // means muted.
    const Case cases[] = {
        {"percent", 50, 0.5, true},
        {"too loud", 5000, 1.0, true},
        {"negative", uint32_t(-5), 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        plat::writeSettingsDword(platform.settings, kKey, "MusicVolume", c.stored);
        plat::writeSettingsDword(platform.settings, kKey, "Muted", c.stored);
        auto app = platform.make();
        app->LoadSettings();
        EXPECT_DOUBLE_EQ(app->mMusicVolume, c.music);
        EXPECT_EQ(app->IsMuted(), c.muted);
        EXPECT_EQ(app->mMuteCount, 1);  // one user mute, whatever number was stored
        app->Unmute(false);
        EXPECT_FALSE(app->IsMuted());
    }
}

TEST(AppSettings, WrongTypesAndShortValuesAreIgnored) {
    FakePlatform platform;
    plat::writeSettingsString(platform.settings, kKey, "PreferredX", "100");
    // Two bytes labelled as a DWORD are too short for the four-byte value, so the read rejects
    // them.
    const uint8_t twoBytes[2] = {5, 0};
    platform.settings.write(kKey, "PreferredY", plat::reg::REG_DWORD, twoBytes);
    auto app = platform.make();
    app->LoadSettings();
    // -1 is what both positions keep when the stored value is of the wrong type or too short.
    EXPECT_EQ(app->mPreferredX, -1);
    EXPECT_EQ(app->mPreferredY, -1);
    // A failed read must leave the caller's variable as it was, so it starts at 7.
    int value = 7;
    EXPECT_FALSE(app->RegistryReadInteger("PreferredY", value));
    EXPECT_EQ(value, 7);
}

TEST(AppSettings, ValuePathsAddressSubKeysAndTrailingSeparatorsDoNotCount) {
    FakePlatform platform;
    auto app = platform.make();
    app->mRegistryKey = "Tarvik Games\\Test\\";
    EXPECT_TRUE(app->RegistryWriteInteger("A\\B\\Name", 42));
    EXPECT_EQ(plat::readSettingsDword(platform.settings, std::string(kKey) + "\\A\\B", "Name"), 42u);
    app->mRegistryKey = "Tarvik Games\\Test/";
    int value = 0;
    // The lookup ignores case: the value written as A\B\Name is found under this spelling.
    EXPECT_TRUE(app->RegistryReadInteger("a\\b\\NAME", value));
    EXPECT_EQ(value, 42);
    app->RegistryEraseValue(u"A\\B\\Name");
    EXPECT_FALSE(app->RegistryReadInteger("A\\B\\Name", value));
}

TEST(AppSettings, AnEmptyKeySwitchesSettingsOff) {
    FakePlatform platform;
    auto app = platform.make();
    app->mRegistryKey.clear();
    app->LoadSettings();
    EXPECT_FALSE(app->RegistryWriteInteger("X", 1));
    int value = 0;
    EXPECT_FALSE(app->RegistryReadInteger("X", value));
    // No change reaches the store at all, not even the in-progress marker that a load would
    // otherwise write.
    EXPECT_EQ(platform.settings.changeCount(), 0);
}

TEST(AppSettings, WritesReportFailure) {
    FakePlatform platform;
    auto app = platform.make();
    // From here every write to the store fails, and both the integer and string writers must
    // report it.
    platform.settings.setFailWrites(true);
    EXPECT_FALSE(app->RegistryWriteInteger("X", 1));
    EXPECT_FALSE(app->RegistryWriteString("Y", "text"));
}

TEST(AppSettings, SavingWritesOneBatchAndTheSecondSaveAtExitNothing) {
    FakePlatform platform;
    auto app = platform.make();
    app->LoadSettings();
    const int afterLoad = platform.settings.changeCount();
    app->SaveSettings();
    // A save counts as one change however many values it holds, and a save with nothing changed
    // counts as none.
    EXPECT_EQ(platform.settings.changeCount(), afterLoad + 1);
    app->SaveSettings();
    EXPECT_EQ(platform.settings.changeCount(), afterLoad + 1);
    // Changing one value makes the next save write again; 0.25 is stored as 25.
    app->mSfxVolume = 0.25;
    app->SaveSettings();
    EXPECT_EQ(platform.settings.changeCount(), afterLoad + 2);
    EXPECT_EQ(plat::readSettingsDword(platform.settings, kKey, "SfxVolume"), 25u);
    EXPECT_EQ(plat::readSettingsDword(platform.settings, kKey, "InProgress"), 0u);
}

TEST(AppSettings, FileFollowsTheKeyWithoutLeavingTheConfigFolder) {
    // The '..' segment is dropped instead of climbing out of the config folder, './' vanishes, and
    // backslashes and slashes both split segments.
    const std::string path = Plix::PlixAppBase::SettingsFilePath("Tarvik Games\\..\\Quillory/./x");
    EXPECT_EQ(path.find(".."), std::string::npos);
    EXPECT_NE(path.find("/Tarvik Games/Quillory/x/settings.reg"), std::string::npos);
}

TEST(AppSettings, TheApplicationsOwnFileIsFoundByItsKeyAndHeadedWithItsName) {
    testing_support::TempDir dir;
    // The variable is saved and restored at the end so that other tests see the environment
    // unchanged.
    const char* const oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldConfig ? oldConfig : "";
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    // Where the game's settings have always been.
    EXPECT_EQ(Plix::PlixAppBase::SettingsFilePath("Tarvik Games\\Quillory"),
              dir.path() + "/Tarvik Games/Quillory/settings.reg");
    {
        FakePlatform platform;
        auto services = platform.services();
        // With no store supplied, the application opens the file under XDG_CONFIG_HOME that its
        // own key selects.
        services.settings = nullptr;  // the application makes its own
        auto app = platform.make(services);
        app->mProductName = "Another Game";
        app->LoadSettings();
        app->mRegistryKey.clear();  // nothing more to write at the end
    }
    // The file follows the application's key, not the key passed to SettingsFilePath above, and it
    // is headed with the product name.
    const std::string text = testing_support::readWholeFile(dir.path() + "/Tarvik Games/Test/settings.reg");
    EXPECT_NE(text.find("; Settings of Another Game."), std::string::npos) << text;
    EXPECT_NE(text.find("\"InProgress\"=dword:00000001"), std::string::npos) << text;
    EXPECT_EQ(text.find("Quillory"), std::string::npos) << text;
    if (oldConfig) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace

}  // namespace app_settings_test
