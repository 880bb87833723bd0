/*
 * Provides ASCII-only case handling, blank-only and whitespace trimming, splitting and joining,
 * and conversion between UTF-8 and code page 1252. characters() cuts text at lead bytes.
 * utf8ToAnsi decodes each piece, rejects malformed, overlong and surrogate forms, and looks up its
 * byte in the same 32-entry table that ansiToUtf8 reads from, so the two conversions stay inverse.
 */
#include "core/Text.h"

#include <algorithm>

#include "core/Error.h"

namespace vtl::text {

namespace {
// Only A to Z and a to z change, so the bytes of multibyte UTF-8 characters pass through
// untouched.
char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

std::string trimLeft(std::string_view s) {
    size_t start = s.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

std::string trimRight(std::string_view s) {
    size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string trim(std::string_view s) { return trimRight(trimLeft(s)); }

std::string trimSpace(std::string_view s) {
    size_t start = 0;
    size_t end = s.size();
    while (start < end && isSpace(s[start])) ++start;
    while (end > start && isSpace(s[end - 1])) --end;
    return std::string(s.substr(start, end - start));
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lowerChar);
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upperChar);
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    }
    return true;
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    const std::string la = lower(a), lb = lower(b);
    // Names that differ only in case fall back to byte order, so "a" and "A" still get a fixed
    // order and the relation stays a strict ordering.
    return la != lb ? la < lb : a < b;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }
bool endsWith(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

bool istartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && iequals(s.substr(0, prefix.size()), prefix);
}

size_t ifind(std::string_view s, std::string_view needle) {
    // An empty needle matches at 0, as std::string::find does.
    if (needle.empty()) return 0;
    for (size_t i = 0; i + needle.size() <= s.size(); ++i) {
        if (iequals(s.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        // Searching resumes after the inserted text, so a replacement that contains from, such as
        // "a" to "aa", is not replaced again without end.
        pos += to.size();
    }
    return s;
}

std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t pos = s.find(separator, start);
        if (pos == std::string_view::npos) {
            // The tail after the last separator is always added, so "a,,b" gives three parts and
            // an empty text gives one empty part.
            parts.emplace_back(s.substr(start));
            return parts;
        }
        parts.emplace_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Example: U+00E9 is below 0x800, so it becomes 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) =
// 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

// Code page 1252 at 0x80 to 0x9F; 0 where it has no character (Latin-1's control stays).
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    // Each byte is its own code point, so bytes from 0x80 up become two UTF-8 bytes.
    for (unsigned char c : latin1) appendUtf8(utf8, c);
    return utf8;
}

std::string ansiToUtf8(std::string_view ansi) {
    std::string utf8;
    for (unsigned char c : ansi) {
        // Only bytes 0x80 to 0x9F consult the table. A zero entry falls back to the byte itself.
        const char32_t mapped = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : 0;
        appendUtf8(utf8, mapped != 0 ? mapped : c);
    }
    return utf8;
}

namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The bytes of a character that starts with the lead byte; 0 for a byte no character starts with.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Continuation bytes and the leads 0xC0 and 0xC1, which could only begin overlong forms, give
    // 0, as do leads from 0xF5 up, which would exceed U+10FFFF.
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 0;
}

// The code point of one character as characters() cuts it; kNoCharacter for a malformed,
// overlong or surrogate form.
char32_t decodeUtf8(std::string_view c) {
    const auto lead = static_cast<unsigned char>(c[0]);
    const size_t length = utf8Length(lead);
    if (length == 0 || c.size() != length) return kNoCharacter;
    // The mask keeps the lead's payload bits. For length 2 it is 0x7F >> 2 = 0x1F, five bits; for
    // length 3 it is 0x0F.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        code = code << 6 | (static_cast<unsigned char>(c[i]) & 0x3F);
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // kSmallest holds the lowest code point each length may carry. Example: 0x41 encoded in two
    // bytes is below 0x80, so it is overlong and rejected.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
        return kNoCharacter;
    }
    return code;
}

// The byte of a code point in code page 1252, or -1.
int ansiByte(char32_t code) {
    // Code points below 0x80 and from 0xA0 to 0xFF have the same byte value in code page 1252.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
    // Code points 0x80 to 0x9F map to themselves only where the table is empty, which mirrors
    // ansiToUtf8's fallback and keeps round trips exact. kNoCharacter passes every branch and ends
    // as -1.
    if (code < 0xA0) return kCp1252High[code - 0x80] == 0 ? static_cast<int>(code) : -1;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == code) return 0x80 + i;
    }
    return -1;
}

}  // namespace

std::optional<std::string> utf8ToAnsi(std::string_view utf8, std::string* unmapped) {
    std::string ansi;
    ansi.reserve(utf8.size());
    for (std::string_view c : characters(utf8)) {
        const int byte = ansiByte(decodeUtf8(c));
        if (byte < 0) {
            // Only the first failing piece is reported, and the partial output is dropped.
            if (unmapped) *unmapped = std::string(c);
            return std::nullopt;
        }
        ansi += static_cast<char>(byte);
    }
    return ansi;
}

std::string ansiOf(std::string_view utf8, std::string_view what) {
    std::string unmapped;
    std::optional<std::string> ansi = utf8ToAnsi(utf8, &unmapped);
    if (!ansi) {
        raise(err::InvalidCall, "The " + std::string(what) + " '" + std::string(utf8) +
                                    "' holds the character '" + unmapped +
                                    "', which code page 1252 does not have");
    }
    return std::move(*ansi);
}

}  // namespace vtl::text
