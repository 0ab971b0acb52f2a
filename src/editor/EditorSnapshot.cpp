#include "EditorSnapshot.h"

#include "PluginEditor.h"

juce::Image renderEditorSnapshot (OstrelDelayAudioProcessor& processor, const EditorSnapshotOptions& options)
{
    OstrelDelayAudioProcessorEditor editor (processor);

    // Clamped to the limits a host's resize is held to, so a snapshot shows only sizes
    // a user can reach.
    using Editor = OstrelDelayAudioProcessorEditor;
    editor.setSize (juce::jlimit (Editor::minimumWidth, Editor::maximumWidth, options.width),
                    juce::jlimit (Editor::minimumHeight, Editor::maximumHeight, options.height));

    editor.selectLine (options.selectedLine);
    editor.setSecondaryGlobalsShown (options.showMore);
    editor.setDirectMidiSectionExpanded (options.showDirectMidi);
    // One timer pass brings the preset box, topology boxes and badge in step with the
    // processor exactly as the running editor would show them.
    editor.timerCallback();
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

juce::Image renderEditorSnapshot (OstrelDelayAudioProcessor& processor, int width, int height,
                                  int selectedLine)
{
    return renderEditorSnapshot (processor, EditorSnapshotOptions{width, height, selectedLine, false, false});
}
