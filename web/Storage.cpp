#include "Storage.h"

#include <emscripten.h>

namespace {

// The length in bytes of the storage's value under key: -1 when there is none, -2 when
// the browser gives no storage.
EM_JS(int, StorageLength, (const char* key), {
    try {
        var value = window.localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : lengthBytesUTF8(value);
    } catch (e) {
        return -2;
    }
});
EM_JS(void, StorageCopy, (const char* key, char* buffer, int size), {
    stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", buffer, size);
});
// Sets key to text unless only is set and key has a value; 1 done, 0 refused.
EM_JS(int, StorageSet, (const char* key, const char* text, int only), {
    try {
        var name = UTF8ToString(key);
        if (only && window.localStorage.getItem(name) !== null) return 0;
        window.localStorage.setItem(name, UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

StoredText Fetch(const char* key)
{
    StoredText s;
    int length = StorageLength(key);
    if (length == -2) {
        s.what = StoredText::kUnreadable;
    } else if (length >= 0) {
        s.what = StoredText::kRead;
        std::string buffer(static_cast<size_t>(length) + 1, '\0');
        StorageCopy(key, &buffer[0], length + 1);
        buffer.resize(static_cast<size_t>(length));
        s.text = buffer;
    }
    return s;
}

bool Store(const char* key, const std::string& text, bool onlyNew)
{
    return StorageSet(key, text.c_str(), onlyNew ? 1 : 0) == 1;
}
