#pragma once

#include <juce_graphics/juce_graphics.h>

class OstrelDelayAudioProcessor;

// What a snapshot shows. The size is clamped to the editor's resize limits and the line
// to 0-7; the two flags open the secondary globals ("More") and the Direct MIDI section.
struct EditorSnapshotOptions
{
    int width = 1120;
    int height = 720;
    int selectedLine = 0;
    bool showMore = false;
    bool showDirectMidi = false;
};

// Renders the editor headlessly: creates it in-process for the processor, puts it in the
// requested state, paints it with its children into an image and destroys it again.
// Message thread only.
juce::Image renderEditorSnapshot (OstrelDelayAudioProcessor& processor, const EditorSnapshotOptions& options);

// The same with both sections closed.
juce::Image renderEditorSnapshot (OstrelDelayAudioProcessor& processor, int width, int height,
                                  int selectedLine);
