// Sound in the real game: OpenAL Soft told to play into a WAV file (its wave output),
// and the file read back sample by sample.

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "HomeFixture.h"
#include "XDriver.h"

namespace {

using e2e::Millis;

const int kRate = 44100;
const float kAudible = 0.002f;

// The samples of a wave file written as the conf below asks (stereo, 32-bit float),
// each frame the louder of its two channels. The writer puts the sizes into the
// header only at its end, and leaves the header blank after a pause of the device:
// the data start 68 bytes in either way.
std::vector<float> Frames(const std::string& path)
{
    std::string bytes = Contents(path);
    std::vector<float> frames;
    const size_t start = 68;
    for (size_t at = start; at + 8 <= bytes.size(); at += 8) {
        float l = 0, r = 0;
        std::memcpy(&l, bytes.data() + at, 4);
        std::memcpy(&r, bytes.data() + at + 4, 4);
        frames.push_back(std::max(std::fabs(l), std::fabs(r)));
    }
    return frames;
}

// The first audible frame at or after from, -1 for none.
long FirstAudible(const std::vector<float>& f, size_t from)
{
    for (size_t i = from; i < f.size(); i++)
        if (f[i] > kAudible)
            return static_cast<long>(i);
    return -1;
}

// The last audible frame, -1 for none.
long LastAudible(const std::vector<float>& f)
{
    for (size_t i = f.size(); i-- > 0;)
        if (f[i] > kAudible)
            return static_cast<long>(i);
    return -1;
}

class SoundTest : public HomeGameTest {
protected:
    void SetUp() override
    {
        HomeGameTest::SetUp();
        wav_ = dir_ + "/out.wav";
        std::ofstream(dir_ + "/alsoft.conf") << "[general]\nchannels = stereo\nsample-type = float32\n"
                                                "frequency = 44100\n[wave]\nfile = "
                                             << wav_ << "\n";
    }
    void TearDown() override
    {
        if (game_ && game_->Running())
            game_->Kill();
        HomeGameTest::TearDown();
    }

    // The settings file the game starts with.
    void Settings(const std::string& lines)
    {
        ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "/config/vierfall'").c_str()), 0);
        std::ofstream(dir_ + "/config/vierfall/vierfall.conf") << lines;
    }

    // The game with args, its sound into the test's file (or as env says), its window
    // drawn and focused.
    void Launch(const std::vector<std::string>& args,
                const std::vector<std::string>& env = {"ALSOFT_DRIVERS=wave"})
    {
        std::vector<std::string> all = {"ALSOFT_CONF=" + dir_ + "/alsoft.conf"};
        all.insert(all.end(), env.begin(), env.end());
        HomeGameTest::Launch(args, all);
    }

    // Waits until the file holds an audible frame at or after from; its index, -1 if
    // none came within ten seconds.
    long WaitAudible(size_t from)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            long at = FirstAudible(Frames(wav_), from);
            if (at >= 0)
                return at;
            Pause(10);
        }
        return -1;
    }

    // Waits until the file holds n frames.
    void WaitFrames(size_t n)
    {
        for (int i = 0; i < 1000 && Frames(wav_).size() < n; i++)
            Pause(10);
        ASSERT_GE(Frames(wav_).size(), n) << "the device wrote too little";
    }

    // Waits until the window's picture differs from before.
    void WaitChanged(const e2e::Image& before)
    {
        for (int i = 0; i < 500; i++) {
            e2e::Image now = x_.Capture(win_);
            if (!now.Empty() && now.CountDifferent(before) > 0)
                return;
            Pause(10);
        }
        ADD_FAILURE() << "the window did not change";
    }

    // Escape, and the game's clean end.
    void Quit()
    {
        Key(XK_Escape);
        ASSERT_TRUE(game_->WaitExit(Millis(15000)));
        EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
        EXPECT_EQ(game_->Stderr(), "");
    }

    std::string wav_;
};

// The tune so quiet that it stays under kAudible: the device stays awake and the file
// runs on with the clock. (The wave output starts again from the file's beginning
// each time the sleeping device wakes.)
const char* const kQuietTune = "music-volume = 1\n";

TEST_F(SoundTest, ADropSoundsAfterItsKeyAndNothingBefore)
{
    Settings(kQuietTune);
    Launch({"-PLAY", "-NOFALL"});
    ASSERT_NO_FATAL_FAILURE(WaitFrames(kRate / 4));
    // Turning the views back changes nothing in the game: no sound.
    Key(XK_v);
    std::vector<float> before = Frames(wav_);
    EXPECT_EQ(FirstAudible(before, 0), -1) << "sound before the drop";
    Key(XK_space);
    long at = WaitAudible(before.size());
    EXPECT_GE(at, 0) << "no sound after the drop";
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_EQ(FirstAudible(Frames(wav_), 0), at) << "the first sound is the drop's";
}

// How long the sound of the first drop lasts, on a board whose layer the piece fills
// and on one it does not: the removed layer's sound outlasts the drop's and the landing's.
TEST_F(SoundTest, ARemovedLayerHasItsOwnSound)
{
    struct Case {
        const char* board;
        bool removes;
    };
    const Case cases[] = {{"1", true}, {"2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        Settings(kQuietTune);
        unlink(wav_.c_str());
        Launch({"-PLAY", "-NOFALL", "-DIM", c.board, "1", "1", "4", "-MYPIECES", "1", "12"});
        ASSERT_NO_FATAL_FAILURE(WaitFrames(kRate / 4));
        size_t from = Frames(wav_).size();
        Key(XK_space);
        long first = WaitAudible(from);
        ASSERT_GE(first, 0);
        // Half a second of it.
        ASSERT_NO_FATAL_FAILURE(WaitFrames(static_cast<size_t>(first + kRate / 2)));
        std::vector<float> f = Frames(wav_);
        f.resize(static_cast<size_t>(first + kRate / 2));
        ASSERT_NO_FATAL_FAILURE(Quit());
        double seconds = static_cast<double>(LastAudible(f) - first) / kRate;
        if (c.removes)
            EXPECT_GT(seconds, 0.22) << "the layer's sound";
        else
            EXPECT_LT(seconds, 0.18) << "the drop's and the landing's alone";
    }
}

TEST_F(SoundTest, SoundOffIsSilentAndTheMuteKeyTurnsItOn)
{
    Settings(std::string(kQuietTune) + "sound = off\n");
    Launch({"-PLAY", "-NOFALL", "-DIM", "4", "4", "4", "12"});
    e2e::Image before = x_.Capture(win_);
    Key(XK_space);
    WaitChanged(before);  // the drop is done: its sound would have started
    Key(XK_4);
    Key(XK_q);
    EXPECT_EQ(FirstAudible(Frames(wav_), 0), -1) << "a sound while sound was off";
    Key(XK_o);  // sound on
    Key(XK_space);
    EXPECT_GE(WaitAudible(0), 0) << "no sound once the mute key turned it on";
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_NE(Contents(dir_ + "/config/vierfall/vierfall.conf").find("\nsound = on\n"), std::string::npos)
        << "the mute key's change is kept";
}

// The tune plays while the game runs and stops with the pause: after the pause's own
// short sound nothing more is written while it lasts (the device sleeps).
TEST_F(SoundTest, APauseIsSilentWhileItLasts)
{
    Launch({"-PLAY", "-NOFALL"});
    long tune = WaitAudible(0);
    ASSERT_GE(tune, 0) << "no tune while the game runs";
    Key(XK_b);
    size_t atPause = Frames(wav_).size();
    Pause(1500);  // the pause lasts a second and a half
    std::vector<float> f = Frames(wav_);
    Key(XK_b);
    long back = WaitAudible(f.size());
    EXPECT_GE(back, 0) << "the tune and the sound of going on after the pause";
    ASSERT_NO_FATAL_FAILURE(Quit());
    // The writer runs a little behind the game: the pause's sound and what the
    // writer had not yet written at the key lie in the first half second.
    EXPECT_LT(f.size(), atPause + kRate / 2) << "the device went on playing through the pause";
    EXPECT_EQ(FirstAudible(f, atPause + kRate / 2), -1);
}

// A replay watched plays its tune; held by its watcher (Space), it is silent as a
// pause is, and its tune comes back when it goes on.
TEST_F(SoundTest, AWatchHeldIsSilentWhileItIsHeld)
{
    std::string file = dir_ + "/watched.replay";
    std::ofstream(file) << "vierfall-replay 1\noption -PLAY -NOFALL -DIM 2 1 1 5 -MYPIECES 1 12\n"
                           "0 deal 12 12\n100 drop\n100 deal 12 12\n105 land 0\n60000 drop\n60000 deal 12 12\n"
                           "60005 land 0\n60100 end Thanks for playing\n";
    Launch({"-REPLAY", file, "-PLAY"});
    ASSERT_GE(WaitAudible(0), 0) << "no tune while the replay is watched";
    Key(XK_space);
    size_t atHold = Frames(wav_).size();
    Pause(1500);
    std::vector<float> f = Frames(wav_);
    Key(XK_space);
    EXPECT_GE(WaitAudible(f.size()), 0) << "no tune once the watch went on";
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_LT(f.size(), atHold + kRate / 2) << "the device went on playing while the watch was held";
    EXPECT_EQ(FirstAudible(f, atHold + kRate / 2), -1);
}

// Waits until the device sleeps: the file has not grown for 300 ms. False if it was
// still growing after ten seconds.
bool WaitDeviceAsleep(const std::string& wav)
{
    size_t last = Contents(wav).size();
    int still = 0;
    for (int i = 0; i < 100 && still < 3; i++) {
        Pause(100);
        size_t now = Contents(wav).size();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return still >= 3;
}

// While another window has the focus the game is silent, even when it plays on there
// (pause-when-away = no): its tune stops, the device goes to sleep and stays asleep,
// and the tune comes back with the player.
TEST_F(SoundTest, AwayIsSilentWhileItLasts)
{
    Settings("pause-when-away = no\n");
    Launch({"-PLAY", "-NOFALL"});
    ASSERT_GE(WaitAudible(0), 0) << "no tune while the game runs";
    ::Display* dpy = x_.Dpy();
    Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 200, 200, 0, 0, 0);
    XMapWindow(dpy, other);
    XSync(dpy, False);
    XSetInputFocus(dpy, other, RevertToPointerRoot, CurrentTime);
    XSync(dpy, False);
    EXPECT_TRUE(WaitDeviceAsleep(wav_)) << "the device went on playing while the player was away";
    size_t asleep = Frames(wav_).size();
    Pause(1500);  // away a second and a half more
    EXPECT_EQ(Frames(wav_).size(), asleep) << "a sound while the player was away";
    XDestroyWindow(dpy, other);
    x_.Focus(win_);
    EXPECT_GE(WaitAudible(0), 0) << "no sound once the player was back";
    ASSERT_NO_FATAL_FAILURE(Quit());
}

// Closing the window ends the game with its device closed: the wave output's writer
// puts the file's sizes into its header when its device is closed, so a game that
// ended with its device still open (or still playing) leaves them blank.
TEST_F(SoundTest, TheWindowClosedClosesTheDevice)
{
    Launch({"-PLAY", "-NOFALL"});
    ASSERT_GE(WaitAudible(0), 0) << "no tune while the game runs";
    x_.CloseWindow(win_);
    ASSERT_TRUE(game_->WaitExit(Millis(15000)));
    EXPECT_TRUE(game_->Exit().exited && game_->Exit().code == 0) << game_->Exit().Describe();
    std::string bytes = Contents(wav_);
    ASSERT_GE(bytes.size(), 68u);
    uint32_t riff = 0;
    std::memcpy(&riff, bytes.data() + 4, 4);
    EXPECT_EQ(riff, bytes.size() - 8) << "the device was not closed with the window";
}

// The title screen has a tune of its own, before any key.
TEST_F(SoundTest, TheTitleScreenPlaysItsOwnTune)
{
    Launch({"-PLAY"});
    EXPECT_GE(WaitAudible(0), 0) << "the title screen is silent";
    ASSERT_NO_FATAL_FAILURE(Quit());
}

TEST_F(SoundTest, ThePlainGameOpensNoDevice)
{
    Launch({"-NOFALL"});
    Key(XK_space);
    Key(XK_q);
    ASSERT_NO_FATAL_FAILURE(Quit());
    struct stat st {};
    EXPECT_NE(stat(wav_.c_str(), &st), 0) << "the plain game wrote sound";
}

// Without a device (one the system's sound layer does not know, as on a machine with
// no sound at all) the game plays on, silent, and prints nothing more.
TEST_F(SoundTest, NoDeviceIsQuietAndTheGamePlays)
{
    std::ofstream(dir_ + "/alsoft.conf") << "[alsa]\ndevice = vierfall-no-such-device\n";
    Launch({"-PLAY", "-NOFALL"}, {"ALSOFT_DRIVERS=alsa"});
    e2e::Image before = x_.Capture(win_);
    Key(XK_space);
    WaitChanged(before);
    ASSERT_NO_FATAL_FAILURE(Quit());
    EXPECT_NE(game_->Stdout().find("pieces: 1,"), std::string::npos) << game_->Stdout();
}

}  // namespace
