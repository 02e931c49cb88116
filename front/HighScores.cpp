/*
 * Lists the best games of one configuration on standard output: the options fill the game's
 * globals, a key made from those picks the matching entries of the score file, and the globals are
 * freed again.
 */
#include "HighScores.h"

#include <cstring>
#include <iostream>

#include "Asserts.h"
#include "Main.h"
#include "Rotor.h"
#include "ScoreFile.h"
#include "Scores.h"

bool ScoresAsked(int argc, char** argv)
{
    for (int i = 1; i < argc; i++)
        if (ScoresOption(argv[i]))
            return true;
    return false;
}

int ScoresOption(const char* arg)
{
    return std::strcmp(arg, "-SCORES") == 0;
}

int PrintScores(int argc, char** argv)
{
    // Must precede ReadOptions, since -DIM writes into the dims array allocated here.
    InitGlobals();
    const char* error = ReadOptions(argc, argv);
    Assert(error == nullptr, error);
    ScoreKey key = KeyFromSettings();
    std::string path = ScorePath();
    std::vector<ScoreEntry> table;
    if (path.empty()) {
        Warn(0, "no place for the table of scores: neither XDG_DATA_HOME nor HOME is an absolute path");
    } else {
        // A warning does not end the listing: the entries that were parsed still go through
        // TableOf.
        ScoreRead read = ReadScoreFile(path);
        if (!read.warning.empty())
            Warn(0, read.warning.c_str());
        table = TableOf(read.parsed.entries, key);
    }
    std::cout << "Best games on " << KeyTitle(key) << "\n";
    if (table.empty()) {
        std::cout << "No games kept yet.\n";
    } else {
        std::cout << HeadingRow() << "\n";
        for (size_t i = 0; i < table.size(); i++)
            std::cout << RowText(static_cast<int>(i) + 1, table[i]) << "\n";
    }
    std::cout.flush();
    // Frees what InitGlobals and -MYPIECES allocated; without that option mypieces is null, which
    // delete[] accepts.
    for (int q = 0; q < 4; q++)
        delete quadrant[q];
    delete[] quadrant;
    quadrant = nullptr;
    delete[] dims;
    dims = nullptr;
    delete[] mypieces;
    mypieces = nullptr;
    return 0;
}
