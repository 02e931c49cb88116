/*
 * Reads JSON by recursive descent: one cursor moves forward through the text while Value picks the
 * reader for what stands there and calls itself for the members of objects and the items of
 * arrays. The first false ends the whole read, so a reader that fails may leave the cursor and its
 * output half way. The tree that results is then asked through lookups that answer a missing or
 * unfit member with a null value, a fallback or an empty text.
 */
#include "Json.h"

#include <cmath>
#include <cstdlib>

namespace {

// Value recurses once per nested array or object, so this bounds the stack that a text can use up.
// The outermost value has depth 0.
const int kMaxDepth = 64;

struct Reader {
    const std::string& s;
    // The next byte to read. It may equal s.size() but not pass it, which the compare in Word
    // relies on: std::string::compare throws for a start beyond the end.
    size_t at = 0;

    void Space()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r'))
            at++;
    }

    // Moves the cursor only on a match, so Value can try one word after another at the same place.
    // What follows the word is not looked at: in "nullx" the x is left over and makes the caller
    // fail.
    bool Word(const char* w)
    {
        size_t n = std::char_traits<char>::length(w);
        if (s.compare(at, n, w) != 0)
            return false;
        at += n;
        return true;
    }

    // Writes the lead byte with the top bits, then six bits in each byte that follows: 0xe9 gives
    // 0xc3 (0xc0 | 3) and 0xa9 (0x80 | 0x29).
    static void Utf8(unsigned code, std::string& out)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    bool Hex4(unsigned& code)
    {
        if (at + 4 > s.size())
            return false;
        code = 0;
        for (int i = 0; i < 4; i++) {
            char c = s[at++];
            unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                : 16u;
            if (d == 16u)
                return false;
            code = code * 16 + d;
        }
        return true;
    }

    bool String(std::string& out)
    {
        if (at >= s.size() || s[at] != '"')
            return false;
        at++;
        while (at < s.size()) {
            // Unsigned, because the bytes of UTF-8 from 0x80 up would be negative in a signed char
            // and be refused below as control characters.
            unsigned char c = static_cast<unsigned char>(s[at++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at >= s.size())
                return false;
            char e = s[at++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                if (!Hex4(code))
                    return false;
                if (code >= 0xd800 && code < 0xdc00) {
                    unsigned low = 0;
                    if (!Word("\\u") || !Hex4(low) || low < 0xdc00 || low >= 0xe000)
                        return false;
                    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                } else if (code >= 0xdc00 && code < 0xe000) {
                    return false;
                }
                Utf8(code, out);
                break;
            }
            default: return false;
            }
        }
        return false;
    }

    bool Number(double& out)
    {
        size_t start = at;
        if (at < s.size() && s[at] == '-')
            at++;
        auto digits = [&] {
            size_t from = at;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9')
                at++;
            return at > from;
        };
        if (!digits())
            return false;
        // The comma steps over the point before digits looks, so "1." is refused for want of a
        // digit after it.
        if (at < s.size() && s[at] == '.' && (++at, !digits()))
            return false;
        if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            at++;
            if (at < s.size() && (s[at] == '+' || s[at] == '-'))
                at++;
            if (!digits())
                return false;
        }
        // strtod gets just the part scanned above, so forms it would also take, such as "inf" or
        // hexadecimal, do not get through. A number too large for a double, such as 1e999, becomes
        // infinite and is refused.
        out = std::strtod(s.substr(start, at - start).c_str(), nullptr);
        return std::isfinite(out);
    }

    // Expects v as newly made: null leaves it untouched and false sets the kind alone, both
    // relying on the defaults.
    bool Value(JsonValue& v, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        Space();
        if (at >= s.size())
            return false;
        char c = s[at];
        if (c == '{') {
            v.kind = JsonValue::kObject;
            at++;
            Space();
            if (at < s.size() && s[at] == '}')
                return ++at, true;
            for (;;) {
                Space();
                std::string name;
                if (!String(name))
                    return false;
                Space();
                if (at >= s.size() || s[at++] != ':')
                    return false;
                JsonValue member;
                if (!Value(member, depth + 1))
                    return false;
                // When a name comes twice the later value replaces the earlier one.
                v.members[name] = std::move(member);
                Space();
                if (at < s.size() && s[at] == ',') {
                    at++;
                    // After a comma the loop asks for another name, so {"a":1,} fails at the
                    // closing brace.
                    continue;
                }
                return at < s.size() && s[at++] == '}';
            }
        }
        if (c == '[') {
            v.kind = JsonValue::kArray;
            at++;
            Space();
            if (at < s.size() && s[at] == ']')
                return ++at, true;
            for (;;) {
                JsonValue item;
                if (!Value(item, depth + 1))
                    return false;
                v.items.push_back(std::move(item));
                Space();
                if (at < s.size() && s[at] == ',') {
                    at++;
                    continue;
                }
                return at < s.size() && s[at++] == ']';
            }
        }
        if (c == '"') {
            v.kind = JsonValue::kString;
            return String(v.text);
        }
        if (Word("true")) {
            v.kind = JsonValue::kBool;
            v.boolean = true;
            return true;
        }
        if (Word("false")) {
            v.kind = JsonValue::kBool;
            return true;
        }
        if (Word("null"))
            return true;
        // Whatever is left must be a number; any other character fails in Number at its first
        // digit.
        v.kind = JsonValue::kNumber;
        return Number(v.number);
    }
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const
{
    // One shared null value that outlives the call, so the reference returned stays good and
    // lookups can be chained through a missing member.
    static const JsonValue none;
    auto it = members.find(name);
    return it == members.end() ? none : it->second;
}

long long JsonValue::Whole(const std::string& name, long long min, long long max, long long fallback) const
{
    const JsonValue& v = (*this)[name];
    // The range is checked while the number is still a double, since converting one that does not
    // fit a long long is undefined. With 1 to 10, 2.0 gives 2, while 2.5, 0 and 11 give the
    // fallback.
    if (v.kind != kNumber || v.number != std::floor(v.number) || v.number < static_cast<double>(min) ||
        v.number > static_cast<double>(max))
        return fallback;
    return static_cast<long long>(v.number);
}

std::string JsonValue::Text(const std::string& name) const
{
    const JsonValue& v = (*this)[name];
    return v.kind == kString ? v.text : "";
}

bool ReadJson(const std::string& text, JsonValue& value)
{
    Reader r{text};
    // Clears what an earlier read left, as Value adds to the items and members it finds. After a
    // false return the value may hold the part read so far.
    value = JsonValue{};
    if (!r.Value(value, 0))
        return false;
    r.Space();
    // Only white space may follow the value: "{} x" is refused here although its object was read.
    return r.at == text.size();
}
