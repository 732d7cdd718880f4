// The text of tasks/example.txt, for the tests that write it to a file of
// their own.
#pragma once

inline const char* const kExample = "CPU0\n"
                                    "1 Sensor    5  0  1    0  4\n"
                                    "2 Control   8  0  2    0  3\n"
                                    "3 Logger   10  0  3    0  2\n"
                                    "4 Telemetry 20 12 5    0  1\n";
