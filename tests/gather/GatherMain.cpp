// The pixel test's start: a virtual X server of its own, then one 985 x 985 window
// that every case draws into.

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "XDriver.h"

namespace {

e2e::XDriver* driver = nullptr;
Window window = 0;

}  // namespace

// The window's pixels as the X server has them, 3 bytes a pixel, rows from the top.
std::vector<unsigned char> WindowPixels()
{
    driver->Sync();
    return driver->Capture(window).rgb;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    e2e::Xvfb server;
    std::string error;
    if (!server.Start(1600, 1200, &error)) {
        std::fprintf(stderr, "gather_pixels: %s\n", error.c_str());
        return 1;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(300, 0);
    glutInitWindowSize(985, 985);
    int glutWindow = glutCreateWindow("4-D Kubofall");
    glutDisplayFunc([] {});
    for (int i = 0; i < 20; i++)
        glutMainLoopEvent();
    int status = 1;
    {
        e2e::XDriver x;
        if (!x.Open(&error)) {
            std::fprintf(stderr, "gather_pixels: %s\n", error.c_str());
            return 1;
        }
        driver = &x;
        window = x.FindWindow("4-D Kubofall", e2e::Millis(10000));
        if (!window) {
            std::fprintf(stderr, "gather_pixels: no window\n");
            return 1;
        }
        status = RUN_ALL_TESTS();
        // GLUT lets go of the display before the server goes.
        glutDestroyWindow(glutWindow);
        glutExit();
        driver = nullptr;
    }
    server.Stop();
    return status;
}
