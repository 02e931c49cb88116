#pragma once

#include <string>

// The browser's storage for the page (localStorage), where the page keeps what the
// program keeps in files: the table of the best games and the other text files.

struct StoredText {
    enum { kAbsent, kUnreadable, kRead } what = kAbsent;  // kUnreadable: the browser gives no storage
    std::string text;
};

// The value under key.
StoredText Fetch(const char* key);
// Sets key to text (unless onlyNew and key has a value); false when refused or full.
bool Store(const char* key, const std::string& text, bool onlyNew);
