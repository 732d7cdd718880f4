#include "tools/ReportCells.h"

#include "util/LineWriter.h"

#include <algorithm>
#include <cmath>

std::string ExactNumber(double v)
{
    char text[kMaxNumberText];
    return std::string(text, FormatG17(v, text));
}

std::string ShortNumber(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string WcrtText(const RtaResult& a, std::string (*number)(double))
{
    if (a.outcome == RtaOutcome::Unbounded)
        return "inf";
    if (a.outcome == RtaOutcome::Unknown)
        return "unknown";
    return number(a.wcrt);
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string WithoutControls(const std::string& text)
{
    std::string s;
    for (unsigned char ch : text) {
        if (ch < 0x20 || ch == 0x7f) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", ch);
            s += esc;
        } else {
            s += static_cast<char>(ch);
        }
    }
    return s;
}

QJsonValue JsonNumber(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return v;
}

void PrintColumns(FILE* out, const std::vector<std::vector<std::string>>& cells, size_t wordColumns,
                  bool lastColumnWords)
{
    std::vector<size_t> width(cells.empty() ? 0 : cells[0].size(), 0);
    for (const auto& line : cells)
        for (size_t k = 0; k < line.size(); ++k)
            width[k] = std::max(width[k], line[k].size());
    for (const auto& line : cells) {
        std::string text;
        for (size_t k = 0; k < line.size(); ++k) {
            const bool last = k == line.size() - 1;
            const std::string pad(width[k] - line[k].size(), ' ');
            text += k ? "  " : "";
            if ((k >= 1 && k <= wordColumns) || (last && lastColumnWords))
                text += line[k] + (last ? "" : pad);
            else
                text += pad + line[k];
        }
        std::fprintf(out, "%s\n", text.c_str());
    }
}
