// Every picture the program writes goes through here, so that a failed
// write is reported and never leaves a cut file where a good one was.
#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

// Writes path by calling write on an open device. A regular file (or a new
// one) is written under a temporary name in its folder and renamed over
// path only once every byte and the close succeeded. Anything else that
// exists at path, a device or a pipe, is written in place: a rename would
// replace the device itself. write returns false when it failed.
// Returns false, with why in *error when given, when a write, the close or
// the rename failed, or write returned false.
bool SaveThrough(const QString& path, const std::function<bool(QIODevice& device)>& write, QString* error = nullptr);
