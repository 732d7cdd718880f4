// The cells the report's writers share: numbers exact (for csv, reading back
// to the same double) or short (for the text), the analysed worst case in
// words where it has no number, csv quoting, names made safe for a
// terminal, JSON numbers, and text columns.
#pragma once

#include "model/ResponseTimeAnalysis.h"

#include <QJsonValue>

#include <cstdio>
#include <string>
#include <vector>

// "%.17g": the double back exactly.
std::string ExactNumber(double v);
// "%.6g", for the text report.
std::string ShortNumber(double v);
// The analysed worst case: a number, "inf" or "unknown" (an overflow of the
// busy period's sum is unknown too, never a bare infinity).
std::string WcrtText(const RtaResult& a, std::string (*number)(double));
// RFC 4180: a field with a comma, a quote or a line break in quotes, quotes doubled.
std::string CsvField(const std::string& text);
// Control bytes of a name (an escape sequence, a bell) would act on the
// terminal the text report is read on: they are written as \xNN.
std::string WithoutControls(const std::string& text);
// JSON has no infinity or not-a-number: those become strings.
QJsonValue JsonNumber(double v);
// Rows of cells in columns two blanks apart: numbers to the right, words to
// the left (columns 1 to wordColumns, and the last one with lastColumnWords).
void PrintColumns(FILE* out, const std::vector<std::vector<std::string>>& cells, size_t wordColumns,
                  bool lastColumnWords);
