// Times and durations as text for the user, written as a task file would
// write them. Qt-free.
#pragma once

#include <string>

// value rounded to 10 significant digits, in the shortest form that reads
// back as that rounding, without an exponent from 1e-9 up ("0.0058",
// "0.0000001"); whole numbers below 1e15 in full ("12345678901"), and -0 as
// "0".
std::string TimeText(double value);

// later - earlier as TimeText writes it, rounded first to the place of the
// tenth significant digit of the larger of the two: digits below it are the
// noise of the times' sums and of the subtraction (8195.5058 - 8195.5 is
// "0.0058", not "0.005800000001"). Whole numbers keep their exact difference.
std::string TimeDifferenceText(double later, double earlier);
