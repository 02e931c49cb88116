#include <GL/freeglut.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Hud.h"
#include "Screens.h"

namespace {

std::vector<std::string> Cells(const std::string& item)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab; (tab = item.find('\t', start)) != std::string::npos; start = tab + 1)
        cells.push_back(item.substr(start, tab - start));
    cells.push_back(item.substr(start));
    return cells;
}

// The widths of the columns of the page's table (its items with tabs) in font.
std::vector<int> ColumnWidths(const ScreenPage& page, const HudFont& font)
{
    std::vector<int> widths;
    for (const std::string& item : page.items) {
        if (item.find('\t') == std::string::npos)
            continue;
        std::vector<std::string> cells = Cells(item);
        if (widths.size() < cells.size())
            widths.resize(cells.size(), 0);
        for (size_t c = 0; c < cells.size(); c++)
            widths[c] = std::max(widths[c], HudTextWidth(font, cells[c]));
    }
    return widths;
}

int TableWidth(const std::vector<int>& widths, const HudFont& font)
{
    int width = 0;
    for (size_t c = 0; c < widths.size(); c++)
        width += widths[c] + (c ? font.line : 0);
    return width;
}

// The width of the widest line of the page in font: the heading, an item, a note or
// the table.
int PageWidth(const ScreenPage& page, const HudFont& font)
{
    int width = std::max(HudTextWidth(font, page.heading), TableWidth(ColumnWidths(page, font), font));
    for (const std::string& item : page.items)
        if (item.find('\t') == std::string::npos)
            width = std::max(width, HudTextWidth(font, item));
    for (const std::string& note : page.notes)
        width = std::max(width, HudTextWidth(font, note[0] == '*' ? note.substr(1) : note));
    return width;
}

// Where the items go: the first item's baseline from the top, the pitch of a line.
struct Layout {
    HudFont font;
    int pitch;
    int top;        // the heading's baseline, pixels from the top
    int firstItem;  // the first item shown's baseline, pixels from the top
    int first;      // the first item shown
    int shown;      // how many are
    std::vector<int> columns;  // the table's
};

Layout LayoutFor(const ScreenPage& page, int highlight, int w, int h)
{
    // The window's type, or smaller where the widest line needs it.
    HudFont font = HudFitting(HudFontFor(w, h), w, h, [&](const HudFont& f, int* width, int* height) {
        *width = PageWidth(page, f);
        *height = 0;  // a long list shows the part around the highlight
    });
    Layout l{font, 0, 0, 0, 0, 0, ColumnWidths(page, font)};
    l.pitch = l.font.line * 3 / 2;
    int items = static_cast<int>(page.items.size());
    int notes = static_cast<int>(page.notes.size()) * l.font.line;
    int title = page.heading.empty() ? h / 3 : l.pitch * 2;
    l.shown = std::max(1, std::min(items, (h - title - notes - l.pitch) / l.pitch));
    l.first = std::max(0, std::min(highlight - l.shown / 2, items - l.shown));
    int total = title + l.shown * l.pitch + notes;
    l.top = std::max(l.pitch / 2, (h - total) / 2);
    l.firstItem = l.top + title;
    return l;
}

void Stroke(const char* text, int w, int baseline, float size)
{
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    float s = size / 119.05f;  // the font's capital height
    float length = static_cast<float>(glutStrokeLength(GLUT_STROKE_ROMAN, t)) * s;
    if (length > static_cast<float>(w) * 0.9f) {
        s *= static_cast<float>(w) * 0.9f / length;
        length = static_cast<float>(w) * 0.9f;
    }
    glLineWidth(std::max(1.0f, size / 24.0f));
    glPushMatrix();
    glTranslatef((static_cast<float>(w) - length) / 2, static_cast<float>(baseline), 0.0f);
    glScalef(s, s, 1.0f);
    glutStrokeString(GLUT_STROKE_ROMAN, t);
    glPopMatrix();
    glLineWidth(1.0f);
}

// Text centred at a baseline counted from the top.
void Centred(const HudFont& font, int w, int h, int fromTop, const std::string& text)
{
    HudText(font, (w - HudTextWidth(font, text)) / 2, h - fromTop, text);
}

// An item: centred, or a row of the table in its columns.
void Item(const Layout& l, int w, int h, int fromTop, const std::string& item)
{
    if (item.find('\t') == std::string::npos) {
        Centred(l.font, w, h, fromTop, item);
        return;
    }
    int x = (w - TableWidth(l.columns, l.font)) / 2;
    std::vector<std::string> cells = Cells(item);
    for (size_t c = 0; c < cells.size(); c++) {
        HudText(l.font, x, h - fromTop, cells[c]);
        x += l.columns[c] + l.font.line;
    }
}

}  // namespace

void DrawScreenPage(const ScreenPage& page, int highlight, int w, int h)
{
    Layout l = LayoutFor(page, highlight, w, h);
    if (page.heading.empty()) {
        glColor3f(1.0f, 0.85f, 0.3f);
        Stroke("Vierfall", w, h - (l.top + h / 6), static_cast<float>(std::min(w, h)) * 0.12f);
        HudLight();
        Centred(l.font, w, h, l.top + h / 6 + l.font.line * 2, "A falling-block puzzle in four dimensions");
    } else {
        HudBright();
        Centred(l.font, w, h, l.top + l.font.line, page.heading);
    }
    int y = l.firstItem;
    for (size_t i = static_cast<size_t>(l.first); i < static_cast<size_t>(l.first + l.shown); i++, y += l.pitch) {
        bool lit = static_cast<int>(i) == highlight;
        if (lit) {
            bool row = page.items[i].find('\t') != std::string::npos;
            int width = (row ? TableWidth(l.columns, l.font) : HudTextWidth(l.font, page.items[i])) + 2 * l.font.line;
            int x0 = std::max(2, (w - width) / 2);
            HudPanel(x0, h - y - l.font.line / 3, w - x0, h - y + l.font.line * 4 / 5);
            HudBright();
        } else {
            HudLight();
        }
        Item(l, w, h, y, page.items[i]);
        if (i < page.kinds.size() && page.kinds[i] != 0) {
            // The kind's picture left of its line.
            float cell = static_cast<float>(l.font.line) * 0.3f;
            float x = static_cast<float>((w - HudTextWidth(l.font, page.items[i])) / 2 - l.font.line);
            HudKindPicture(page.kinds[i], x, static_cast<float>(h - y + l.font.line / 3), cell);
            if (lit)
                HudBright();
            else
                HudLight();
        }
    }
    for (const std::string& note : page.notes) {
        bool bright = !note.empty() && note[0] == '*';
        if (bright)
            HudBright();
        else
            HudLight();
        Centred(l.font, w, h, y, bright ? note.substr(1) : note);
        y += l.font.line;
    }
}

int ScreenItemAt(const ScreenPage& page, int highlight, int w, int h, int, int y)
{
    Layout l = LayoutFor(page, highlight, w, h);
    for (int i = 0; i < l.shown; i++) {
        int baseline = l.firstItem + i * l.pitch;
        if (y > baseline - l.pitch + l.font.line / 2 && y <= baseline + l.font.line / 2)
            return l.first + i;
    }
    return -1;
}
