// The settings file in the real program: a change in Settings changes the line of that
// setting alone, keeping the player's comments and what an editor wrote in the file
// while the game ran; a file that cannot be used and a folder the game may not write
// each give one warning that says what is wrong.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

class SettingsFileTest : public HomeGameTest {
protected:
    void SetUp() override
    {
        HomeGameTest::SetUp();
        folder_ = dir_ + "/config/vierfall";
        conf_ = folder_ + "/vierfall.conf";
        ASSERT_EQ(std::system(("mkdir -p '" + folder_ + "' '" + dir_ + "/data'").c_str()), 0);
    }

    // From the title screen to Settings, and Enter on Pause when away.
    void TogglePauseWhenAway()
    {
        e2e::Image title = Settled();
        for (int i = 0; i < 3; i++)
            Key(XK_Down);
        Key(XK_Return);
        Changed(title);
        Key(XK_Down);
        Key(XK_Return);
    }

    // Waits until the game's standard error holds a whole line; what it holds then.
    std::string FirstLine()
    {
        for (int i = 0; i < 300 && game_->Stderr().find('\n') == std::string::npos; i++)
            Pause(50);
        return game_->Stderr();
    }

    void Quit()
    {
        for (int i = 0; i < 3; i++)
            Key(XK_Escape);
        ASSERT_TRUE(game_->WaitExit(Millis(15000))) << game_->Stderr();
    }

    std::string folder_;
    std::string conf_;
};

TEST_F(SettingsFileTest, AChangeKeepsEveryOtherLineAsTheFileHasItNow)
{
    std::ofstream(conf_) << "# my own notes\nviews = flat\npause-when-away = no\nname = alice\n";
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    // An editor changes the file while the game runs.
    const std::string edited = "# my own notes\nviews = turned\n\n  # an aside\npause-when-away = no\nname = carol\n"
                               "colour = red\n";
    std::ofstream(conf_ + ".tmp") << edited;
    ASSERT_EQ(rename((conf_ + ".tmp").c_str(), conf_.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(TogglePauseWhenAway());
    for (int i = 0; i < 200 && Contents(conf_) == edited; i++)
        Pause(25);
    EXPECT_EQ(Contents(conf_), "# my own notes\nviews = turned\n\n  # an aside\npause-when-away = yes\nname = carol\n"
                               "colour = red\n");
    Key(XK_Down);  // Start views: the game's is flat, so Enter makes it turned
    Key(XK_Return);
    Key(XK_Down);
    Key(XK_Down);  // Name, typed: a letter more
    Key(XK_x);
    for (int i = 0; i < 200 && Contents(conf_).find("name = alicex\n") == std::string::npos; i++)
        Pause(25);
    EXPECT_EQ(Contents(conf_), "# my own notes\nviews = turned\n\n  # an aside\npause-when-away = yes\n"
                               "name = alicex\ncolour = red\n");
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(game_->Stderr(), "");
}

// A setting the file has no line of gets one at its end.
TEST_F(SettingsFileTest, ASettingWithoutALineIsAddedAtTheEnd)
{
    std::ofstream(conf_) << "# only this\nviews = flat";
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
    ASSERT_NO_FATAL_FAILURE(TogglePauseWhenAway());
    for (int i = 0; i < 200 && Contents(conf_) == "# only this\nviews = flat"; i++)
        Pause(25);
    EXPECT_EQ(Contents(conf_), "# only this\nviews = flat\npause-when-away = no\n");
    ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(SettingsFileTest, AFileThatIsNoPlainFileSaysWhatItIs)
{
    const struct {
        const char* what;
        const char* make;  // made in the file's place by sh, $1 being the file
        const char* said;
    } kCases[] = {
        {"link", "echo views=flat > \"$1.real\" && ln -s \"$1.real\" \"$1\"", "is a symbolic link"},
        {"fifo", "mkfifo \"$1\"", "is not a plain file"},
        {"directory", "mkdir \"$1\"", "is not a plain file"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(std::system(("rm -rf '" + conf_ + "' '" + conf_ + ".real'; sh -c '" + c.make + "' sh '" + conf_ +
                               "'")
                                  .c_str()),
                  0);
        ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}));
        for (int i = 0; i < 300 && game_->Stderr().find('\n') == std::string::npos; i++)
            Pause(50);
        EXPECT_EQ(game_->Stderr(), "***Warning: " + conf_ + " " + c.said + "; the defaults are used\n");
        ASSERT_EQ(kill(game_->Pid(), SIGTERM), 0);
        ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    }
}

// A settings folder the game may read but not write, as a user who does not own it:
// the warning names the permission, not the missing lock.
TEST_F(SettingsFileTest, AFolderTheGameMayNotWriteSaysSo)
{
    std::ofstream(conf_) << "views = flat\npause-when-away = no\n";
    ASSERT_EQ(chmod(conf_.c_str(), 0644), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
    std::vector<std::string> program;
    if (geteuid() == 0) {
        // The superuser writes anywhere: the game runs as nobody, the folder root's.
        ASSERT_EQ(std::system(("chmod 755 '" + dir_ + "' '" + dir_ + "/config' && chown -R 65534:65534 '" + dir_ +
                               "/data'")
                                  .c_str()),
                  0);
        // Nor may nobody reach the build's program in a checkout under a private folder:
        // a copy of it in nobody's own folder.
        const std::string copy = dir_ + "/data/game";
        ASSERT_EQ(std::system(("cp '" + e2e::VierfallBinary() + "' '" + copy + "' && chown 65534:65534 '" + copy + "'")
                                  .c_str()),
                  0);
        program = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", copy};
    }
    ASSERT_NO_FATAL_FAILURE(Launch({"-PLAY"}, {}, program));
    ASSERT_NO_FATAL_FAILURE(TogglePauseWhenAway());
    EXPECT_EQ(FirstLine(),
              "***Warning: the settings are not kept: cannot open the lock " + conf_ + ".lock (Permission denied)\n");
    EXPECT_EQ(Contents(conf_), "views = flat\npause-when-away = no\n");
    ASSERT_NO_FATAL_FAILURE(Quit());
    chmod(folder_.c_str(), 0755);
}

}  // namespace
