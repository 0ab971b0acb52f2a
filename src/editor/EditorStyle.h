#pragma once

// The visual style the editor draws with: typography, palette, look-and-feels and the
// styling helpers, all from src/ui.

#include "ui/LookAndFeels.h"
#include "ui/Palette.h"
#include "ui/UiTypography.h"
