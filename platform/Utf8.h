// UTF-8 helpers for task names and labels. The task file carries bytes; a
// name that is valid UTF-8 is shown as UTF-8, any other as Latin-1, so old
// single-byte files read as they always did.
#pragma once

#include <cstddef>
#include <string>

// True when the len bytes at text form valid UTF-8 (shortest forms only, no
// surrogates, nothing above U+10FFFF). An empty text is valid.
bool IsValidUtf8(const char* text, size_t len);

// Length of the character starting at text, at most len: the length of its
// UTF-8 sequence when the whole text is valid UTF-8 (pass the answer of
// IsValidUtf8 as wholeTextIsUtf8), otherwise 1 (one Latin-1 byte).
size_t CharLengthAt(const char* text, size_t len, bool wholeTextIsUtf8);

// Where to cut a token that was longer than keep bytes, so that the cut does
// not split a UTF-8 character: kept holds the first keep bytes, next the
// byte that followed them. Returns keep when the cut is between characters
// or the text is not UTF-8, otherwise the start of the split character.
size_t Utf8SafeCut(const char* kept, size_t keep, unsigned char next);

// Characters no XML 1.0 document may hold: the C0 controls but tab, line
// feed and carriage return, and U+FFFE and U+FFFF. The chart draws each as
// U+FFFD, the replacement character, so an SVG of it stays XML and the
// screen and PDF show the same. Returns false, with out untouched, when the
// text holds none. Otherwise out is the text in UTF-8 with each such
// character replaced; a text that is not UTF-8 is taken as Latin-1, as the
// chart shows it.
bool ReplaceUndrawable(const char* text, size_t len, std::string& out);
