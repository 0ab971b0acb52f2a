/*
 * Moves the sound from its design tempo to a target tempo by setting the global time-scale
 * parameter and notifying the host.
 */
#include "PluginProcessor.h"

OstrelTempo::TempoScaling OstrelDelayAudioProcessor::applyTempo (double targetBpm, double designBpm)
{
    using namespace OstrelDelayParameters;

    const auto scaling = OstrelTempo::scaleToTempo (designBpm, targetBpm);
    // An unreachable scaling leaves the parameter unchanged, but it is still returned so the
    // caller can tell it was not applied.
    if (scaling.reachable)
        setParameterNotifyingHost (globalIds[globalIndex (GlobalParameter::timeScale)],
                                   scaling.timeScalePercent);
    return scaling;
}
