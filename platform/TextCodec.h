// Bytes of task names and labels to Qt text: UTF-8 where the bytes are
// valid UTF-8, Latin-1 otherwise, so single-byte files show as before.
#pragma once

#include <QString>

#include <string>

QString DecodeText(const char* text, int len);
QString DecodeText(const std::string& text);
