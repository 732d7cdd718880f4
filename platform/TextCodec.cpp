/*
 * Picks one encoding for the whole text, so a single malformed sequence turns all of it to
 * Latin-1; null or non-positive lengths give an empty QString.
 */
#include "platform/TextCodec.h"

#include "platform/Utf8.h"

#include <string>

QString DecodeText(const char* text, int len)
{
    if (!text || len <= 0)
        return QString();
    if (IsValidUtf8(text, static_cast<size_t>(len)))
        return QString::fromUtf8(text, len);
    return QString::fromLatin1(text, len);
}

QString DecodeText(const std::string& text)
{
    return DecodeText(text.data(), static_cast<int>(text.size()));
}
