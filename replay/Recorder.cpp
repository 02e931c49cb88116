#include "Recorder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Asserts.h"
#include "Deck.h"
#include "Files.h"
#include "Main.h"
#include "ReplayFile.h"
#include "ReplayText.h"
#include "Stats.h"

namespace {

std::vector<std::string> given;
std::string recordPath;  // -RECORD's file
ReplayWriter recordFile;
ReplayWriter folderFile;
std::string text;           // the game's text so far, while it fits a replay's bounds
bool landPending = false;   // a landing whose removal of layers is still to come
int landLayers = 0;         // the layers removed since that landing
bool inIdle = false;        // within an idle call, after its start (the plain game's)
bool laidInIdle = false;    // that landing came within the idle call, after its removal
bool ended = false;         // the game's end is written

void Write(ReplayWriter& w, const std::string& line)
{
    if (!w.IsOpen())
        return;
    if (!w.Append(line)) {
        std::string warning = "the recording " + w.Path() + " stops here: it cannot be written";
        Warn(0, warning.c_str());
    }
}

void Line(ReplayEvent e)
{
    if (ended)
        return;
    if (e.kind != EventKind::kEnd)
        TickClock();
    e.ms = PlayedMillis();
    std::string line = EventText(e);
    if (text.size() + line.size() <= static_cast<size_t>(kMaxReplayBytes))
        text += line;
    Write(recordFile, line);
    Write(folderFile, line);
}

// The header of a recording of the game in play: with its seed when it deals from one.
std::string Head()
{
    return DealsFromSeed() ? HeaderText(given, DealSeed()) : HeaderText(given);
}

ReplayEvent Event(EventKind kind, int a = 0, int b = 0, int sign = 0)
{
    ReplayEvent e;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.sign = sign;
    return e;
}

std::string Open(ReplayWriter& w, const std::string& path, const std::string& start)
{
    std::string problem = w.Open(path);
    if (!problem.empty())
        return path + ": " + problem;
    if (!w.Append(start)) {
        w.Forget();
        return path + ": cannot be written";
    }
    return "";
}

// ---- the handlers

void Dealt(int kind)
{
    Line(Event(EventKind::kDeal, kind, DEALAHEAD ? NextKind() : 0));
}
void Moved(int axis, int sign) { Line(Event(EventKind::kMove, axis, 0, sign)); }
void Turned(int a, int b, int sign) { Line(Event(EventKind::kTurn, a, b, sign)); }
void Dropped() { Line(Event(EventKind::kDrop)); }
void Replaced(int kind) { Line(Event(EventKind::kReplace, kind)); }
void Falling() { Line(Event(EventKind::kFalling, AUTOFALL ? 1 : 0)); }

bool Fall()
{
    Line(Event(EventKind::kFall));
    return false;  // the step happens
}

void Paused()
{
    if (gameon == -1)
        Line(Event(EventKind::kPause));
    else if (gameon == 1)
        Line(Event(EventKind::kResume));
}

// A landing's land line says how many layers the removal after it found: counted
// from here to the end of the idle work that follows. The recorder is the last of the
// table, so that -PLAY's removal at the landing itself (its laid handler) comes
// before, and its line says what the idle work found after that, as a replay's
// watching does it again.
// The idle call has begun: a landing from here on (the computer player's, in its idle
// work) comes after this call's removal, so the next call's removal is its own.
bool IdleBegins()
{
    inIdle = true;
    return false;  // the call goes on as it would
}

void Laid()
{
    landPending = true;
    landLayers = 0;
    laidInIdle = inIdle;
    TickClock();  // a drop while paused resumes the game
}

void Heard(const GameEvent& e)
{
    if (e.what == ::Event::kLayersRemoved && landPending)
        landLayers += e.count;
}

void IdleDone()
{
    inIdle = false;
    if (!landPending)
        return;
    if (laidInIdle) {  // laid after this call's removal: the next one says its layers
        laidInIdle = false;
        return;
    }
    landPending = false;
    Line(Event(EventKind::kLand, landLayers));
}

// After the closing line and, with STATS, the summary line, whose playing time the
// end takes as it is.
void Closing()
{
    ReplayEvent e = Event(EventKind::kEnd);
    e.lost = gameon == 0;
    if (!STATS)
        TickClock();
    Line(e);
    ended = true;
    recordFile.Close();
    folderFile.Close();
}

const char* Early(int argc, char** argv)
{
    static std::string error;
    const char* path = nullptr;
    bool replaying = false;
    bool learning = false;
    bool playing = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-RECORD") == 0) {
            if (i + 1 >= argc)
                return "-RECORD needs a file: -RECORD file";
            path = argv[++i];
        } else if (std::strcmp(argv[i], "-REPLAY") == 0) {
            replaying = true;
        } else if (std::strcmp(argv[i], "-LEARN") == 0) {
            learning = true;
        } else if (std::strcmp(argv[i], "-PLAY") == 0) {
            playing = true;
        }
    }
    SetGivenOptions(argc, argv);
    // Every game of -PLAY is kept in the folder of replays, from its first deal.
    if (playing && !learning && !replaying) {
        std::string folderPath = NextFolderPath();
        std::string problem = folderPath.empty() ? "" : Open(folderFile, folderPath, Head());
        if (!problem.empty())
            Warn(0, ("this game is not kept as a replay: " + problem).c_str());
        text = Head();
    }
    if (!path)
        return nullptr;
    if (replaying)
        return "-RECORD and -REPLAY do not go together (a replay taken over under -PLAY is recorded as a new game)";
    if (learning)
        return "the lessons of -LEARN are not recorded";
    recordPath = path;
    error = RecordInto(recordPath);
    return error.empty() ? nullptr : error.c_str();
}

const char* ReadRecord(char**, int left, int& used)
{
    if (left < 1)
        return "-RECORD needs a file: -RECORD file";
    used = 1;
    return nullptr;
}

const Option kOptions[] = {
    {"-RECORD", "file", "writes the game's events to the file, a replay that -REPLAY plays", {{&RECORD, 1}},
     ReadRecord, "", nullptr},
    {nullptr, nullptr, nullptr, {}, nullptr, nullptr, nullptr},
};

Capability MakeCapability()
{
    Capability c{};
    c.name = "record";
    c.on = Recording;
    c.early = Early;
    c.options = kOptions;
    c.dealt = Dealt;
    c.moved = Moved;
    c.turned = Turned;
    c.dropped = Dropped;
    c.fall = Fall;
    c.replaced = Replaced;
    c.falling = Falling;
    c.paused = Paused;
    c.laid = Laid;
    c.event = Heard;
    c.idleCall = IdleBegins;
    c.idle = IdleDone;
    c.closing = Closing;
    return c;
}

}  // namespace

extern const Capability recordCapability = MakeCapability();

void SetGivenOptions(int argc, char** argv)
{
    given.clear();
    for (int i = 1; i < argc; i++)
        given.push_back(argv[i]);
}

void SetGivenOptions(const std::vector<std::string>& options)
{
    given = options;
}

const std::vector<std::string>& GivenOptions()
{
    return given;
}

void SetGivenOption(const std::string& option, bool on)
{
    auto at = std::find(given.begin(), given.end(), option);
    if ((at != given.end()) == on)
        return;
    std::string before = Head();
    if (on)
        given.push_back(option);
    else
        given.erase(at);
    if (ended || text != before)
        return;  // a game under way keeps the header it began with
    text = Head();
    for (ReplayWriter* w : {&recordFile, &folderFile})
        if (w->IsOpen() && !w->StartAgain(text))
            Warn(0, ("the recording " + w->Path() + " stops here: it cannot be written").c_str());
}

std::string RecordInto(const std::string& path)
{
    ReplayWriter& w = path == recordPath ? recordFile : folderFile;
    std::string header = Head();
    std::string problem = Open(w, path, header);
    if (problem.empty() && text.empty())
        text = header;
    return problem;
}

std::string RecordOnFrom(const std::string& path, const std::string& soFar, bool pending)
{
    text = soFar;
    ended = false;
    landPending = pending;
    laidInIdle = false;
    landLayers = 0;
    return Open(folderFile, path, soFar);
}

std::string RecordBackTo(const std::string& soFar)
{
    if (ended || soFar.size() > text.size() || text.compare(0, soFar.size(), soFar) != 0)
        return "that is not where this game has been";
    text = soFar;
    landPending = false;
    std::string problems;
    for (ReplayWriter* w : {&recordFile, &folderFile}) {
        if (!w->IsOpen())
            continue;
        // Opened again, the replay is emptied and written anew under the same name.
        std::string path = w->Path();
        w->Close();
        std::string problem = Open(*w, path, soFar);
        if (!problem.empty()) {
            Warn(0, ("the recording " + problem + "; it stops here").c_str());
            problems += (problems.empty() ? "" : "; ") + problem;
        }
    }
    return problems;
}

void RecordNewGame(const std::string& folderPath)
{
    recordFile.Forget();
    folderFile.Forget();
    text.clear();
    ended = false;
    landPending = false;
    landLayers = 0;
    std::string problem;
    if (!recordPath.empty())
        problem = RecordInto(recordPath);
    if (!problem.empty())
        Warn(0, ("this game is not recorded: " + problem).c_str());
    if (!folderPath.empty()) {
        problem = Open(folderFile, folderPath, Head());
        if (!problem.empty())
            Warn(0, ("this game is not kept as a replay: " + problem).c_str());
        if (text.empty())
            text = Head();
    }
}

void DropGameInPlay()
{
    folderFile.Discard();
    RecordNewGame("");
}

std::string NextFolderPath()
{
    std::string folder = ReplayFolder();
    if (folder.empty() || !MakeFolder(folder).empty())
        return "";
    return NewReplayPath(folder);
}

std::string KeepFolderRecording(const std::string& name)
{
    if (!folderFile.IsOpen())
        return "";
    std::string old = folderFile.Path();
    // Games that end in the same second with the same figures, in this process or
    // another, each keep their own: a name taken is never replaced.
    const std::string ext = ".replay";
    std::string stem = old.substr(0, old.rfind('/') + 1) + name;
    if (stem.size() > ext.size() && stem.compare(stem.size() - ext.size(), ext.size(), ext) == 0)
        stem.resize(stem.size() - ext.size());
    // The names it takes are NthKeptName's.
    std::string fresh = MoveToFreeName(old, stem, ext);
    if (fresh.empty())
        return old;
    folderFile.Renamed(fresh);
    return fresh;
}

std::string FolderRecording()
{
    return folderFile.IsOpen() ? folderFile.Path() : "";
}

std::string LastRecording()
{
    if (!recordPath.empty() && recordFile.Path() == recordPath)
        return recordPath;
    return folderFile.Path();
}

const std::string& RecordedText()
{
    return text;
}

bool Recording()
{
    return !ended && (recordFile.IsOpen() || folderFile.IsOpen());
}

void ClearRecorder()
{
    given.clear();
    recordPath.clear();
    recordFile.Forget();
    folderFile.Forget();
    text.clear();
    landPending = false;
    landLayers = 0;
    ended = false;
}
