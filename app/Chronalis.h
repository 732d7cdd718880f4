// The application object and the program's entry.
#pragma once

int RunChronalis(int argc, char** argv);
