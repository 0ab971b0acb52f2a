// Another layer reached through a relative path.
#include "../presets/OstrelDelayPresets.h"
