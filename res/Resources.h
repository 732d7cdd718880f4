// The program's resources: the dialog, icon and cursor identifiers, the
// application icon (128), the hand cursor (129) and the version record.
#pragma once

#include <QCursor>
#include <QIcon>

constexpr int IDD_CHRONALIS_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128; // the application icon
constexpr int IDC_HAND = 129;      // the plot window's hand cursor

// Version record.
constexpr const char* PROGRAM_NAME = "Chronalis";
constexpr const char* PROGRAM_VERSION = CHRONALIS_VERSION;
constexpr const char* PROGRAM_DESCRIPTION = "Viewer for fixed-priority real-time task schedules";
// The name the desktop entry and the installed icon use.
constexpr const char* DESKTOP_FILE_NAME = "chronalis";

// Icon 128 at the usual sizes.
QIcon LoadAppIcon();

// Cursor 129: a 32 x 32 monochrome open hand (black outline, white fill,
// fingers up, thumb at the left), hot spot (16, 15).
QCursor LoadHandCursor();
// The hand's pixels: 'X' black, '.' white, ' ' transparent, 32 rows of 32.
const char* const* HandCursorImage();
constexpr int HAND_HOTSPOT_X = 16;
constexpr int HAND_HOTSPOT_Y = 15;
