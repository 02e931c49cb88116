#pragma once

// The orientation of one quadrant's view, turned a little on every frame from the
// stored pointer and button state.
class Rotor {
public:
    Rotor();
    ~Rotor();
    Rotor(const Rotor&) = delete;
    Rotor& operator=(const Rotor&) = delete;

    // Turns by one step if active, then multiplies the modelview matrix by the orientation.
    void Rotate();
    void CurrentMousePosition(int x, int y);
    void Activate();
    void Deactivate();
    void MouseLeftDown();
    int MouseLeftUp();   // returns isMouseRightDown
    void MouseRightDown();
    int MouseRightUp();  // returns isMouseLeftDown
    void ShiftDown();
    void ShiftUp();

private:
    friend struct Inspect;  // read-only access for the unit tests
    int isMouseLeftDown;
    int isMouseRightDown;
    int isShiftDown;
    int active;
    int mouseX;
    int mouseY;
    float* aff;
};
