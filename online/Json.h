#pragma once

#include <map>
#include <string>
#include <vector>

// A small reader of JSON for the server's answers: whatever a server sends, a text
// that is not JSON, nested too deep or too long, is refused, never a crash.
struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // The member name of an object, a null value when there is none.
    const JsonValue& operator[](const std::string& name) const;
    // A number member as a whole number from min to max, else fallback.
    long long Whole(const std::string& name, long long min, long long max, long long fallback) const;
    // A string member, "" when there is none.
    std::string Text(const std::string& name) const;
};

// Reads text whole into value; false when it is not one JSON value (at most 64 deep).
bool ReadJson(const std::string& text, JsonValue& value);
