// A finished game's replay takes its name without ever replacing another game's:
// games that end in the same second with the same figures each keep their own.

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataHome.h"
#include "Recorder.h"
#include "ReplayFile.h"

namespace {

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(KeptReplayNameTest, ATakenNameIsNeverReplaced)
{
    TempDir dir("kept-name");
    ASSERT_FALSE(dir.Path().empty());
    const std::string name = KeptReplayName(1700000000LL, 3, 12, 45678);
    const std::string stem = dir.Path() + "/" + name.substr(0, name.size() - 7);
    std::ofstream(dir.Path() + "/" + name) << "vierfall-replay 1\noption the first game\n";

    SetGivenOptions({"-PLAY", "-SEED", "1"});
    std::vector<std::string> kept;
    for (int game = 0; game < 3; game++) {
        RecordNewGame(NewReplayPath(dir.Path()));
        ASSERT_FALSE(FolderRecording().empty());
        kept.push_back(KeepFolderRecording(name));
    }
    ClearRecorder();
    EXPECT_EQ(kept, (std::vector<std::string>{stem + "-2.replay", stem + "-3.replay", stem + "-4.replay"}));
    EXPECT_EQ(Contents(dir.Path() + "/" + name), "vierfall-replay 1\noption the first game\n");
    for (const std::string& path : kept)
        EXPECT_NE(Contents(path).find("option -PLAY -SEED 1\n"), std::string::npos) << path;
    // Nothing else is left: no working name of a game beside the four.
    std::vector<std::string> names;
    DIR* d = opendir(dir.Path().c_str());
    ASSERT_NE(d, nullptr);
    while (struct dirent* e = readdir(d))
        if (e->d_name[0] != '.')
            names.push_back(e->d_name);
    closedir(d);
    EXPECT_EQ(names.size(), 4u);
}

}  // namespace
