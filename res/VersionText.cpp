#include "res/VersionText.h"

#include "res/Resources.h"

std::string VersionText(const char* program, const char* gitRevision)
{
    // The first line is what help2man and packaging tools read as the version.
    std::string text = std::string(program) + " (" + PROGRAM_NAME + ") " + PROGRAM_VERSION + "\n";
    if (gitRevision && *gitRevision)
        text += std::string("Git revision: ") + gitRevision + "\n";
    return text;
}
