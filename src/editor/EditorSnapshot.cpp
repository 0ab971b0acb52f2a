#include "EditorSnapshot.h"

#include "PluginEditor.h"

juce::Image renderEditorSnapshot (OstrelDelayAudioProcessor& processor, int width, int height,
                                  int selectedLine)
{
    OstrelDelayAudioProcessorEditor editor (processor);

    // Clamped to the limits a host's resize is held to, so a snapshot shows only sizes
    // a user can reach.
    using Editor = OstrelDelayAudioProcessorEditor;
    editor.setSize (juce::jlimit (Editor::minimumWidth, Editor::maximumWidth, width),
                    juce::jlimit (Editor::minimumHeight, Editor::maximumHeight, height));

    editor.selectLine (selectedLine);
    // One timer pass brings the preset box, topology boxes and badge in step with the
    // processor exactly as the running editor would show them.
    editor.timerCallback();
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
