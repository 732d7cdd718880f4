#include "app/Chronalis.h"

#include <cstdio>

int RunChronalis(int, char**)
{
    std::fprintf(stderr, "The Chronalis window is not built yet.\n");
    return 1;
}
