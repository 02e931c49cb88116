// The replay's files: a recording written through as it goes, never into a link, a
// special file or a file that is not a replay, one game at a time; the reader's
// refusals; the folder's place.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ReplayFile.h"

namespace {

// Each test here works in a temporary folder of its own, made before the test and removed with all
// it holds afterwards. The tests lay files down directly, run the writer, the reader or the
// pruning on them, and then read the folder back apart from the writer, so they judge what is on
// the disk. Opening and reading report failure as text, and an empty text from opening means
// success.
class ReplayFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vierfall-replay-unit.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { EXPECT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0); }

    static std::string Contents(const std::string& path)
    {
        // A file that cannot be opened also gives an empty string, so an empty result does not
        // prove that the file exists.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Put(const std::string& path, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << text;
    }

    std::string dir_;
};

TEST_F(ReplayFileTest, EachLineIsInTheFileOnceAppended)
{
    std::string path = dir_ + "/game.replay";
    ReplayWriter w;
    ASSERT_EQ(w.Open(path), "");
    ASSERT_TRUE(w.Append("vierfall-replay 1\noption\n"));
    EXPECT_EQ(Contents(path), "vierfall-replay 1\noption\n");  // before any close
    ASSERT_TRUE(w.Append("0 deal 1\n"));
    EXPECT_EQ(Contents(path), "vierfall-replay 1\noption\n0 deal 1\n");
    w.Close();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ReplayFileTest, AnOldReplayIsReplacedAndAnythingElseLeftAlone)
{
    std::string old = dir_ + "/old.replay";
    // Longer than what replaces it, so a tail left from the old game would show in the comparison.
    Put(old, "vierfall-replay 1\noption\n0 deal 1\n0 drop\n");
    ReplayWriter w;
    ASSERT_EQ(w.Open(old), "");
    ASSERT_TRUE(w.Append("vierfall-replay 1\n"));
    w.Close();
    EXPECT_EQ(Contents(old), "vierfall-replay 1\n");

    std::string notes = dir_ + "/notes.txt";
    Put(notes, "my notes\n");
    EXPECT_NE(w.Open(notes).find("other than a replay"), std::string::npos);
    EXPECT_EQ(Contents(notes), "my notes\n");
    EXPECT_FALSE(w.IsOpen());
}

TEST_F(ReplayFileTest, NeverThroughALinkNorIntoASpecialFile)
{
    std::string target = dir_ + "/target";
    Put(target, "");
    std::string link = dir_ + "/link";
    // The target path is absolute, so the link resolves whatever the working directory.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ReplayWriter w;
    EXPECT_EQ(w.Open(link), "is a symbolic link");
    EXPECT_EQ(w.Open(dir_), "cannot be written (Is a directory)");
    std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // No reader: a FIFO opened without blocking refuses, and the game does not hang.
    EXPECT_NE(w.Open(fifo), "");
    EXPECT_EQ(ReadReplayFile(link).error, "is a symbolic link");
    EXPECT_EQ(ReadReplayFile(fifo).error, "is not a plain file");
    EXPECT_EQ(ReadReplayFile(dir_ + "/none").error, "cannot be read (No such file or directory)");
}

TEST_F(ReplayFileTest, OneGameAtATimeRecordsIntoAFile)
{
    std::string path = dir_ + "/game.replay";
    ReplayWriter first;
    ASSERT_EQ(first.Open(path), "");
    ASSERT_TRUE(first.Append("vierfall-replay 1\n"));
    ReplayWriter second;
    // Both writers live in one process, so the claim on the file must hold between two opens; a
    // lock owned by the process as a whole would let the second in.
    EXPECT_EQ(second.Open(path), "is being recorded by another game");
    // The refused open must not have emptied the first game's file.
    EXPECT_EQ(Contents(path), "vierfall-replay 1\n");
    first.Close();
    EXPECT_EQ(second.Open(path), "");
}

TEST(ReplayFolder, FromTheDataHomeOrTheHome)
{
    EXPECT_EQ(ReplayFolder("/data/", "/home/p"), "/data/vierfall/replays");
    // A relative data home is passed over for the home folder.
    EXPECT_EQ(ReplayFolder("relative", "/home/p"), "/home/p/.local/share/vierfall/replays");
    EXPECT_EQ(ReplayFolder(nullptr, nullptr), "");
    EXPECT_EQ(ReplayFolder("/", nullptr), "/vierfall/replays");
}

}  // namespace

namespace {

TEST_F(ReplayFileTest, TheFolderKeepsTheTablesGamesAndTheLastOthers)
{
    std::vector<std::string> names;
    for (int i = 0; i < 8; i++) {
        // The games are a minute apart, so their names differ and sort from oldest to newest.
        names.push_back(KeptReplayName(1700000000LL + i * 60, i, 10 + i, 1000LL * i));
        Put(dir_ + "/" + names.back(), "vierfall-replay 1\n");
    }
    Put(dir_ + "/notes.txt", "mine\n");
    ReplayWriter recording;  // the oldest, still being recorded by a game
    ASSERT_EQ(recording.Open(dir_ + "/" + names[0]), "");
    EXPECT_EQ(names[1], "20231114-221420-L1-P11-T1000.replay");

    // names[2] is a game of the table; of the others the three newest stay.
    EXPECT_EQ(PruneReplays(dir_, {names[2]}, 3), 3);
    for (int i = 0; i < 8; i++) {
        bool kept = i == 0 || i == 2 || i >= 5;
        EXPECT_EQ(access((dir_ + "/" + names[static_cast<size_t>(i)]).c_str(), F_OK) == 0, kept) << names[static_cast<size_t>(i)];
    }
    EXPECT_EQ(Contents(dir_ + "/notes.txt"), "mine\n");
}

}  // namespace
