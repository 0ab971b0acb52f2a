#pragma once
// The DSP layer is plain C++.
#include <juce_core/juce_core.h>
