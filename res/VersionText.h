// The text both programs print for --version.
#pragma once

#include <string>

// "<program> (Chronalis) <version>", then "Git revision: <revision>" when the
// build knows the revision it was made from (gitRevision not empty).
std::string VersionText(const char* program, const char* gitRevision);
