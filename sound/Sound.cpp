#include "Sound.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <vector>

#include "Audio.h"
#include "Main.h"
#include "Music.h"
#include "Stats.h"
#include "Synth.h"

namespace {

const int kRate = 22050;

bool started = false;  // the device was looked for
bool on = true;
int effectsVolume = 70;
int musicVolume = 40;

bool inGame = false;   // a game runs or is paused (not over, not behind the screens)
bool onScreens = false;  // the title screen and its menus are up, the game held behind them
bool paused = false;
bool watchHeld = false;  // a replay watched is held by its watcher
bool away = false;     // the player is in another window or tab
bool closed = false;   // the game is ending: nothing more sounds
const int kTitleTune = -2;
int musicLevel = -1;   // the level the loop was made for, kTitleTune, -1: none made
int wantedLevel = 0;

int lengths[static_cast<int>(Sfx::kCount)] = {};  // each effect's milliseconds
int quietAt = 0;       // GLUT_ELAPSED_TIME when the last effect started ends
int sleepCheck = 0;    // the latest armed look for silence (older ones do nothing)
int lastStep = -1000;  // GLUT_ELAPSED_TIME of the last step's tick

// Volumes as gains: the ear hears loudness as the square of the setting, about.
float Gain(int volume)
{
    float v = static_cast<float>(volume) / 100.0f;
    return v * v;
}

bool Audible()
{
    return started && on && !away && !closed && AudioOpened();
}

bool MusicWanted()
{
    return Audible() && (inGame || onScreens) && !paused && !watchHeld && musicVolume > 0;
}

// The loop for what is up: the game's at its level, or the title screen's own.
int WantedLoop()
{
    return inGame ? wantedLevel : kTitleTune;
}

void SleepCheck(int which);

// Once the effects have ended and no music plays, the device sleeps.
void ArmSleepCheck(int ms)
{
    glutTimerFunc(static_cast<unsigned int>(ms), SleepCheck, ++sleepCheck);
}

void SleepCheck(int which)
{
    if (which != sleepCheck || MusicWanted())
        return;
    int left = quietAt - glutGet(GLUT_ELAPSED_TIME);
    if (left > 0 || AudioPlaying()) {
        ArmSleepCheck(left > 0 ? left + 10 : 20);
        return;
    }
    AudioSleep(true);
}

void FollowMusic()
{
    if (!started || !AudioOpened())
        return;
    if (!MusicWanted()) {
        AudioMusic(false, Gain(musicVolume));
        ArmSleepCheck(10);
        return;
    }
    if (musicLevel != WantedLoop()) {
        musicLevel = WantedLoop();
        AudioMusicLoop(Pcm16(musicLevel == kTitleTune ? TitleLoop(kRate) : MusicLoop(musicLevel, kRate)), kRate);
    }
    AudioSleep(false);
    AudioMusic(true, Gain(musicVolume));
}

void Play(Sfx sfx)
{
    if (!Audible() || effectsVolume == 0)
        return;
    AudioSleep(false);
    AudioEffect(static_cast<int>(sfx), Gain(effectsVolume));
    int now = glutGet(GLUT_ELAPSED_TIME);
    int end = now + lengths[static_cast<int>(sfx)];
    if (end > quietAt)
        quietAt = end;
    if (!MusicWanted())
        ArmSleepCheck(quietAt - now + 10);
}

void Silence()
{
    AudioStopEffects();
    quietAt = 0;
    FollowMusic();
}

void StartGameMusic()
{
    inGame = true;
    onScreens = false;
    paused = false;
    watchHeld = false;
    wantedLevel = Level();
    AudioMusicStop();
    if (musicLevel == wantedLevel)
        musicLevel = -1;  // from the start of the loop: made again (and rewound)
    FollowMusic();
}

void SoundEvent(const GameEvent& e)
{
    switch (e.what) {
    case Event::kMoved: Play(Sfx::kMove); break;
    case Event::kMoveRefused:
    case Event::kTurnRefused: Play(Sfx::kRefused); break;
    case Event::kTurned: Play(Sfx::kTurn); break;
    case Event::kSteppedDown: {
        // A fast fall would make a buzz of its steps: one tick in 120 ms at most.
        int now = glutGet(GLUT_ELAPSED_TIME);
        if (now - lastStep >= 120 || now < lastStep) {
            lastStep = now;
            Play(Sfx::kStep);
        }
        break;
    }
    case Event::kDropped: Play(Sfx::kDrop); break;
    case Event::kLanded: Play(Sfx::kLand); break;
    case Event::kLayersRemoved:
        Play(e.count >= 3 ? Sfx::kLayers3 : e.count == 2 ? Sfx::kLayers2 : Sfx::kLayers1);
        break;
    case Event::kLevel:
        Play(Sfx::kLevel);
        wantedLevel = e.count;
        if (MusicWanted())
            FollowMusic();
        break;
    case Event::kGameLost:
        inGame = false;
        AudioMusicStop();
        Play(Sfx::kLost);
        FollowMusic();
        break;
    case Event::kNewBest: Play(Sfx::kBest); break;
    case Event::kPaused:
        paused = true;
        FollowMusic();
        Play(Sfx::kPause);
        break;
    case Event::kResumed:
        paused = false;
        Play(Sfx::kResume);
        FollowMusic();
        break;
    case Event::kGameStarted: StartGameMusic(); break;
    case Event::kGameEnded:
        inGame = false;
        AudioMusicStop();
        FollowMusic();
        break;
    case Event::kGameHeld:
        inGame = false;
        onScreens = true;
        paused = false;
        watchHeld = false;
        AudioMusicStop();  // the title's tune from its start
        FollowMusic();
        break;
    case Event::kWatchHeld:
        watchHeld = e.count != 0;
        FollowMusic();
        break;
    case Event::kAway:
        away = true;
        Silence();
        break;
    case Event::kBack:
        away = false;
        FollowMusic();
        break;
    case Event::kMenuMoved: Play(Sfx::kMenuMove); break;
    case Event::kMenuChosen: Play(Sfx::kMenuChoose); break;
    case Event::kNearTop: Play(Sfx::kNearTop); break;
    case Event::kTakenOver: break;  // the game's tune goes on
    }
}

void CloseSound()
{
    closed = true;
    AudioClose();
}

void SoundStart()
{
    if (started)
        return;
    started = true;
    std::vector<std::vector<int16_t>> effects;
    for (int i = 0; i < static_cast<int>(Sfx::kCount); i++) {
        effects.push_back(Pcm16(Synthesise(VoiceOf(static_cast<Sfx>(i)), kRate)));
        lengths[i] = static_cast<int>(effects.back().size() * 1000 / kRate) + 1;
    }
    if (AudioOpen(effects, kRate))
        std::atexit(CloseSound);  // closed as the process ends, however it ends
    // A game that starts at once (no title screen) has begun before this; the title
    // screen may have been put up before it too.
    if (gameon == 1)
        StartGameMusic();
    else
        FollowMusic();
}

Capability MakeCapability()
{
    Capability c{};
    c.name = "sound";
    c.on = [] { return PLAY != 0; };
    c.start = SoundStart;
    c.event = SoundEvent;
    c.ending = CloseSound;
    return c;
}

}  // namespace

void SetSound(bool soundOn, int effects, int musicVol)
{
    bool was = on;
    on = soundOn;
    effectsVolume = effects;
    musicVolume = musicVol;
    if (!started)
        return;
    if (was && !on)
        Silence();
    else
        FollowMusic();
}

std::string SoundState()
{
    if (started && !AudioOpened() && !closed)
        return "no device";
    return on ? "on" : "off";
}

void ClearSound()
{
    AudioClose();
    started = false;
    on = true;
    effectsVolume = 70;
    musicVolume = 40;
    inGame = onScreens = paused = watchHeld = away = closed = false;
    musicLevel = -1;
    wantedLevel = 0;
    quietAt = 0;
    lastStep = -1000;
}

extern const Capability soundCapability = MakeCapability();
