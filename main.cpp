// Chronalis: a viewer for the schedules of fixed-priority real-time task sets.
#include "app/Chronalis.h"

int main(int argc, char** argv)
{
    return RunChronalis(argc, argv);
}
