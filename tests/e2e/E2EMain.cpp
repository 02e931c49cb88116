// Entry point of the end-to-end tests: one virtual X server for the whole run of
// this binary, started before the first test and stopped after the last; every
// game a test starts draws on it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DataHome.h"
#include "XDriver.h"

namespace {

class XvfbEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        std::string error;
        // Wide enough for the 985-pixel window placed at x = 300.
        ASSERT_TRUE(server_.Start(1600, 1200, &error)) << error;
    }
    void TearDown() override { server_.Stop(); }

private:
    e2e::Xvfb server_;
};

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    UseOwnDataHome();  // the games -PLAY plays here keep their table there
    testing::AddGlobalTestEnvironment(new XvfbEnvironment);
    return RUN_ALL_TESTS();
}
