#pragma once

// Marked cells: board positions drawn as see-through boxes with bright edges, for
// the places the falling piece could take (where it lands, a suggested place).

// How marked cells look: one colour, with the alpha of their faces and of their edges.
struct MarkLook {
    float red, green, blue;
    float facealpha;
    float edgealpha;
};

// Draws the board positions cells[0 .. count - 1] in the view with mask axes (7, 11,
// 13 or 14; any other draws nothing), in the current modelview: each one the box of
// its cell on the view's three axes, inset as the cells of the pile are, its six
// faces and then its twelve edges. In a view that shows the fall axis a position above
// the board draws nothing, as a cell of the piece does. Uses the blending in force
// and sets no other state but the current colour.
void DrawMarks(const int (*cells)[4], int count, int axes, const MarkLook& look);
