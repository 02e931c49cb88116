#pragma once

class FourD;

// One hypercube cell: sixteen corner points, a board position and a colour word.
class Hyper {
public:
    // Corner i takes low[a] on axis a where bit (3 - a) of i is set, high[a] otherwise.
    // Ends the program with "Piece doesn't fit on board" when newpos lies outside the
    // board on axis 0, 1 or 2; axis 3 is not checked.
    Hyper(float* low, float* high, int* newpos);
    Hyper(float low, float high, int* newpos);
    ~Hyper();
    Hyper(const Hyper&) = delete;
    Hyper& operator=(const Hyper&) = delete;

    void SetColor(int newcolor);
    // Halves red, green and blue; the top byte becomes all ones.
    void DimColor();
    // The cell's own position array (not a copy); valid while the cell lives.
    int* GetPos();
    // The colour word as drawn: red in the low byte, then green and blue.
    int Color() const { return color; }
    void Output();
    // Moves by sign cells along dir: corners and board position together, unchecked.
    void Translate(int dir, int sign);
    // Turns the corners about center and takes newpos as the board position.
    void Rotate(int* newpos, FourD* center, int dir, int dude, int sign);

    void Drawit(int axes);    // the 24 faces in the view with mask axes
    void Drawit2D(int axes);  // the footprint under the board (masks 11, 13, 14)
    void Plot(int index, int axes);  // colour and vertex of one corner

private:
    friend struct Inspect;  // read-only access for the unit tests
    FourD** pts;
    int* boardpos;
    int color;
};

// The drawing axes x, y, z of the view with mask axes (7, 11, 13 or 14) and the axis it
// leaves out; false for any other mask, which draws nothing.
bool ViewAxes(int axes, int* axis, int* notused);
