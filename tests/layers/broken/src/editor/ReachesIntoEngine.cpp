// The editor shows the topology but never reaches into the engine.
#include "dsp/OstrelDelayEngine.h"
#include "dsp/OstrelDelayTopology.h"
#include "plugin/PluginProcessor.h"
