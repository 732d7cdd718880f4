// The time a pixel of the chart stands for, as short as it can be written:
// a pixel covers a stretch of time, and any time in it is as true as any
// other, so the readout takes the one with the fewest digits. Qt-free.
#pragma once

// The multiple of the largest power of ten that lies within tolerance of
// value (9.996 within 0.01 is 10; 7.353 within 0.005 is 7.35). value itself
// when tolerance is not positive or either is not finite.
double ShortestTimeWithin(double value, double tolerance);
