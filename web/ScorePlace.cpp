// A page has no file of its own to keep the best games in: it keeps the same text, in
// the same version and under the same rules (scores/ScoreFile.cpp), in the browser's
// storage for the page under the name "vierfall scores" (web/TextFiles.cpp), and a
// damaged text aside under "vierfall scores.damaged-" and the time. A storage that
// cannot be had (switched off, full) keeps no game, and the page goes on.
#include "ScoreFile.h"

std::string ScorePath(const char*, const char*)
{
    return ScorePath();
}

std::string ScorePath()
{
    return "vierfall scores";
}

// A page knows no login: its games are "you"'s until a name is given.
std::string LoginName()
{
    return "you";
}
