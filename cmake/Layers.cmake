# The source layers under src/, lowest first, and the layers each one may use. The build
# gives every layer its own library linked only to these, and CheckLayers.cmake fails the
# build when a source includes a header from a layer it may not use.
#
#   dsp      the delay engine and topology rules: plain C++, no JUCE
#   state    reading outside XML, parameter-state trees, the sound signature
#   presets  the factory bank and the user preset folder
#   plugin   the processor: parameters, host interface, complete state, program slots
#   ui       typography, palette and look-and-feels
#   editor   the editor window and its workflows
set(OSTREL_LAYERS dsp state presets plugin ui editor)

set(OSTREL_LAYER_USES_dsp "")
set(OSTREL_LAYER_USES_state "")
set(OSTREL_LAYER_USES_presets state dsp)
set(OSTREL_LAYER_USES_plugin presets state dsp)
set(OSTREL_LAYER_USES_ui "")
set(OSTREL_LAYER_USES_editor ui plugin presets state dsp)

# The editor shows the line model but never reaches into the engine: of the DSP layer it
# may include only these headers.
set(OSTREL_LAYER_EDITOR_DSP_HEADERS OstrelDelayTopology.h LineCount.h TempoMath.h)
