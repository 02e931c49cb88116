#pragma once

#include <string>

// Points XDG_DATA_HOME at a directory of the test run's own, made now and removed at
// exit, so that no game a test plays under -PLAY enters its result in the table of
// the person running the tests; and XDG_CONFIG_HOME at its config/, whose settings
// give -PLAY the flat start views and no pause when away. Returns that directory.
std::string UseOwnDataHome();

// A directory of the test's own under /tmp, named after what it is for, removed with
// what it holds when it goes (or at Remove). Path() is empty when none could be made.
class TempDir {
public:
    explicit TempDir(const char* what);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    // Removes it now; true when it is gone.
    bool Remove();

private:
    std::string path_;
};
