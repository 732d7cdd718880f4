// The small dialog of Ctrl+H: which horizon the chart is computed up to.
#pragma once

#include "model/Horizon.h"

class QWidget;

// Shows the four choices with `choice` selected; true and the new choice
// when the user confirms one, false when they cancel.
bool AskHorizonWithDialog(QWidget* parent, HorizonChoice& choice);
