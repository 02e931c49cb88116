#pragma once

// Expected GL call sequences for the drawing tests, and a comparison with what the
// recording stand-in saw that names the first call that differs.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "FakeGL.h"
#include "FourD.h"
#include "Hyper.h"
#include "Main.h"

namespace draw {

using fakegl::Call;
using Calls = std::vector<Call>;

inline std::string Describe(const Call& c)
{
    std::ostringstream out;
    out.precision(9);
    out << c.name << "(";
    for (size_t i = 0; i < c.args.size(); i++)
        out << (i ? ", " : "") << c.args[i];
    out << ")";
    return out.str();
}

// A float widened to double through memory. GCC 12 at -O2 has been seen to fold
// (double)(float)x back to x when both conversions are inlined into one loop, which
// would put unrounded values into an expected sequence.
inline double Widen(float f)
{
    volatile float v = f;
    return v;
}

// Builder for an expected sequence; float arguments are stored as the stand-in
// stores them, widened from float.
class Seq {
public:
    Seq& Add(const std::string& name, std::vector<double> args = {})
    {
        calls_.push_back({name, std::move(args)});
        return *this;
    }
    Seq& Begin(GLenum mode) { return Add("glBegin", {static_cast<double>(mode)}); }
    Seq& End() { return Add("glEnd"); }
    Seq& Vertex(float x, float y, float z) { return Add("glVertex3fv", {Widen(x), Widen(y), Widen(z)}); }
    Seq& Vertex3f(float x, float y, float z) { return Add("glVertex3f", {Widen(x), Widen(y), Widen(z)}); }
    Seq& Color3(float r, float g, float b) { return Add("glColor3f", {Widen(r), Widen(g), Widen(b)}); }
    Seq& Color4(float r, float g, float b, float a)
    {
        return Add("glColor4f", {Widen(r), Widen(g), Widen(b), Widen(a)});
    }
    Seq& Append(const Calls& more)
    {
        calls_.insert(calls_.end(), more.begin(), more.end());
        return *this;
    }
    const Calls& Get() const { return calls_; }

private:
    Calls calls_;
};

// Exact comparison, argument by argument.
inline testing::AssertionResult SameCalls(const Calls& got, const Calls& want)
{
    size_t n = std::min(got.size(), want.size());
    for (size_t i = 0; i < n; i++)
        if (got[i].name != want[i].name || got[i].args != want[i].args)
            return testing::AssertionFailure()
                   << "call " << i << ": got " << Describe(got[i]) << ", want " << Describe(want[i]);
    if (got.size() != want.size())
        return testing::AssertionFailure() << got.size() << " calls, want " << want.size() << "; first extra: "
                                           << Describe(got.size() > n ? got[n] : want[n]);
    return testing::AssertionSuccess();
}

// The calls that fn makes, on a fresh record (the GL state is kept).
template <typename Fn>
Calls Record(Fn fn)
{
    fakegl::ClearCalls();
    fn();
    Calls out = fakegl::Calls();
    fakegl::ClearCalls();
    return out;
}

// The frame plain with extra(mask) added at the end of each view that shows the fall
// axis, just before the view's last glPopMatrix. A frame is the centre mark and then
// the views of masks 7, 11, 13 and 14, each inside one push and pop of the matrix.
template <typename Fn>
Calls WithFallViewsAdding(const Calls& plain, Fn extra)
{
    const int masks[4] = {7, 11, 13, 14};
    Seq want;
    int depth = 0;
    int pops = 0;  // the centre mark's, then one for each view
    for (const auto& c : plain) {
        if (c.name == "glPushMatrix")
            depth++;
        if (c.name == "glPopMatrix" && --depth == 0) {
            if (pops >= 2 && pops <= 4)
                want.Append(extra(masks[pops - 1]));
            pops++;
        }
        want.Add(c.name, c.args);
    }
    EXPECT_EQ(pops, 5) << "a frame is the centre mark and four views";
    return want.Get();
}

// The drawing axes x, y, z of the view with mask axes, and the axis it leaves out.
struct View {
    int mask;
    int axis[3];
    int notused;
};
inline const View kViews[4] = {
    {7, {0, 1, 2}, 3},
    {11, {3, 0, 1}, 2},
    {13, {2, 3, 0}, 1},
    {14, {1, 2, 3}, 0},
};

// A point's coordinates on the drawing axes of a view, unchanged.
inline std::vector<double> Shown(FourD& p, const View& v)
{
    return {p[v.axis[0]], p[v.axis[1]], p[v.axis[2]]};
}

// A cell at board position pos as the piece catalogue builds one, in colour color.
inline std::unique_ptr<Hyper> MakeCell(std::array<int, 4> pos, int color)
{
    std::unique_ptr<Hyper> cell(CellAt(pos.data()));
    cell->SetColor(color);
    return cell;
}

}  // namespace draw
