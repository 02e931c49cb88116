#pragma once

// The gathering of the game's immediate-mode primitives into vertex arrays, for the
// window under -PLAY (play/GlWrap.cpp) and for the page (web/Batch.cpp).
//
// The game draws everything with glBegin/glEnd: a frame over a full pile is some
// sixty thousand primitives, and a software renderer pays for each call. A platform
// layer takes the game's GL calls first (the linker sends them to its __wrap_
// functions) and, while gathering is on, hands the primitives here: their vertices and
// colours are kept in one array, consecutive primitives one after the other, and drawn
// in their order when anything else comes (a matrix, a state change, text, the swap),
// so that every pixel is what the game's own calls draw.
//
// A kept section (BeginKeep) goes further: what it draws, its primitives and the state
// calls between them, is recorded under its slot with a key that the caller makes of
// everything the drawing depends on, and while the key stays the same, DrawKept draws
// it again without running the section at all: in the window from buffers on the GL
// side, sent once. The pile's geometry depends on the pile and the view's axes alone,
// not on the view's turn, so a frame while a view is dragged neither walks the pile
// nor sends any of it.

#include <GL/gl.h>

#include <cstddef>
#include <vector>

// The kept sections are slots 0 to kGatherSections - 1, and each draws at most
// kGatherSegments batches; the output's draw names a kept batch by a slot of its own,
// 0 to kGatherSlots - 1, for which a platform keeps what it sent.
constexpr int kGatherSections = 16;
constexpr int kGatherSegments = 4;
constexpr int kGatherSlots = 64;
static_assert(kGatherSections * kGatherSegments == kGatherSlots,
              "every batch of every kept section has a slot of the platform's");

struct GatherVertex {
    GLfloat x, y, z;
    GLfloat rgba[4];
};

// One primitive of the game's, as glBegin named it, over count vertices from first.
struct GatherPrimitive {
    GLenum mode;
    GLint first;
    GLsizei count;
    bool colored;  // a colour was given between its glBegin and glEnd
};

struct GatherHidden;  // play/Hidden.h

struct GatherOutput {
    // Draws the primitives in their order. slot is -1 for plain gathering, or the kept
    // batch's slot (below kGatherSlots); changed is true when that slot's vertices differ from the ones it
    // drew last (always true for -1). For a kept section, hidden tells which of its
    // primitives can be left out (null for plain gathering).
    void (*draw)(const std::vector<GatherPrimitive>& primitives, const std::vector<GatherVertex>& vertices, int slot,
                 bool changed, const GatherHidden* hidden);
    // Sets the colour GL holds outside glBegin/glEnd (after a draw, in GL's manner).
    void (*setColor)(const GLfloat* rgba);
    // A state call of a kept section, made again: glEnable (GatherEnable, cap),
    // glDisable (GatherDisable, cap) or glBlendFunc (GatherBlendFunc, source,
    // destination).
    void (*state)(int call, GLenum a, GLenum b);
    // Reads the colour GL holds, when gathering starts (null: white, GL's first).
    void (*readColor)(GLfloat* rgba);
    // As in GL itself: a colour given between glBegin and glEnd becomes the current
    // colour too, and every vertex carries the current colour. Off: the browser's GL
    // emulation, which keeps such a colour with the vertices alone; a primitive without
    // one is drawn in the current colour of its draw.
    bool glColorRules;
    // Whether the -PLAY frame turns gathering on and off (GatherPlayFrame); the page
    // gathers everything unless asked not to.
    bool followsPlayFrame;
};

// The platform's layer, once at its start (before any call is gathered; it may run
// from a static initialiser, as it only keeps the pointer).
void SetGatherOutput(const GatherOutput* output);

// On or off for every call from now on (what is gathered is drawn first).
void SetGathering(bool on);
bool Gathering();
// The -PLAY frame's switch: on at its start, off after its swap; only for a platform
// that follows the frame, and while it is allowed.
void GatherPlayFrame(bool on);
// Allowed at the start; off, the -PLAY frame makes every call as without the layer
// (for comparing pictures and speed).
void AllowPlayFrameGathering(bool allowed);

// The game's calls while gathering is on.
void GatherBegin(GLenum mode);
void GatherEnd();
void GatherVertex3(GLfloat x, GLfloat y, GLfloat z);
// True when the colour is to go on to GL as well (a colour outside glBegin/glEnd).
bool GatherColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// The current colour as the game has set it.
const GLfloat* GatheredColor();
// GL's current colour has changed by a call that is not gathered (glPopAttrib).
void GatherSyncColor(const GLfloat* rgba);

// Draws what is gathered; every call that is not gathered comes here first.
void FlushGathered();

// The state calls a kept section may make and still be drawn again.
enum GatherStateCall { GatherEnable, GatherDisable, GatherBlendFunc };

// What a kept section's drawing depends on, as its caller sees it.
struct GatherKey {
    long values[8];
};

// Draws the section recorded under slot (0 to kGatherSections - 1) when its key is key, and answers
// true; false when there is none to draw (not gathering, another key, or a section
// that made a call it cannot make again): then the caller runs the section between
// BeginKeep and EndKeep.
bool DrawKept(int slot, const GatherKey& key);
void BeginKeep(int slot, const GatherKey& key);
void EndKeep();
// From the platform's layer: a state call that a kept section may make, before it goes
// on to GL. Every other call comes through FlushGathered, and a section that makes one
// is not drawn again.
void GatherState(int call, GLenum a, GLenum b);
// No recorded section is drawn again: the board and its geometry are new.
void ForgetKept();

// The separate primitives that a primitive's vertices make, in the order GL draws
// them: GL_TRIANGLES or GL_LINES appended to out, or 0 for a mode that has none
// (points, polygons, fans, quad strips).
GLenum SeparatePrimitive(GLenum mode, const GatherVertex* v, size_t n, std::vector<GatherVertex>* out);
