/*
 * Checks the editor's creation, default size limits, timer-driven refresh from processor state,
 * and teardown. setPlain sets a parameter by plain value, and AudioThread runs processBlock on its
 * own thread so editors can be built, edited, painted and destroyed while audio runs. Timer tests
 * change processor state and then call timerCallback directly, so the refresh happens
 * synchronously rather than waiting for the 83 ms timer. The last test drives a spare editor
 * through degenerate sizes and then requires its child layout to equal that of a freshly built
 * editor.
 */
#include "editor/EditorSnapshot.h"
#include "editor/PluginEditor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// setValueNotifyingHost takes a normalised value, so the plain value is first mapped through the
// parameter's own range with convertTo0to1.
void setPlain (OstrelDelayAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    // An ASSERT in a void helper returns only from the helper; the calling test carries on, with
    // the failure recorded.
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Runs processBlock on its own thread, as a host's audio thread does, until stopped.
class AudioThread
{
  public:
    // running and blocks are constructed before the body runs, so the thread never sees them
    // uninitialised. prepareToPlay runs first, so processBlock never meets an unprepared
    // processor.
    explicit AudioThread (OstrelDelayAudioProcessor& p) : processor (p)
    {
        processor.prepareToPlay (48000.0, blockSize);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        // The order matters: the flag stops the loop, and join waits out any block in flight
        // before releaseResources runs.
        running = false;
        thread.join();
        processor.releaseResources();
    }

    // An atomic load, so the test thread can read the count while the audio thread increments it.
    int blocksProcessed() const { return blocks.load(); }

  private:
    void run()
    {
        // One buffer serves as both input and output, so it gets the larger of the two channel
        // counts.
        const int channels =
            std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, blockSize);
        juce::MidiBuffer midi;
        while (running)
        {
            // Refilled before every block because processBlock replaces the contents in place. The
            // signal is a 0.1-amplitude sine advancing 0.05 radians per sample, and the MIDI
            // buffer stays empty.
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, 0.1f * std::sin ((float)i * 0.05f));
            processor.processBlock (buffer, midi);
            ++blocks;
            // Yielding between blocks leaves the CPU to the test thread, which is creating
            // editors.
            std::this_thread::yield();
        }
    }

    static constexpr int blockSize = 256;
    OstrelDelayAudioProcessor& processor;
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::thread thread;
};
} // namespace

TEST (EditorLifecycleTest, ProcessorCreatesTheCustomEditor)
{
    OstrelDelayAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // createEditor must return this plugin's own editor type, not a generic one.
    ASSERT_NE (dynamic_cast<OstrelDelayAudioProcessorEditor*> (editor.get()), nullptr);
}

TEST (EditorLifecycleTest, NewEditorHasDefaultSizeLimitsAndRunningTimer)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.getWidth(), 1120);
    EXPECT_EQ (editor.getHeight(), 720);
    EXPECT_TRUE (editor.isResizable());
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 1040);
    EXPECT_EQ (constrainer->getMinimumHeight(), 680);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1760);
    EXPECT_EQ (constrainer->getMaximumHeight(), 800);
    EXPECT_TRUE (editor.isTimerRunning());
    // The timer interval is in milliseconds.
    EXPECT_EQ (editor.getTimerInterval(), 83);
    EXPECT_EQ (editor.getSelectedLine(), 0);
    EXPECT_FALSE (editor.getConfirmationOverlay().isVisible());
    EXPECT_FALSE (editor.getPresetSaveOverlay().isVisible());
    // The confirmation overlay is the topmost of the editor's own components.
    const auto& children = editor.getChildren();
    // Later children are drawn above earlier ones, so this index order puts the confirmation
    // overlay above the preset-save overlay, and that above the support button.
    EXPECT_GT (children.indexOf (&editor.getConfirmationOverlay()),
               children.indexOf (&editor.getPresetSaveOverlay()));
    EXPECT_GT (children.indexOf (&editor.getPresetSaveOverlay()),
               children.indexOf (&editor.getSupportButton()));
}

TEST (EditorLifecycleTest, TinyAndHugeSizesClampToTheLimits)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    // setBoundsForComponent applies the limits, so a 10 x 10 request ends up at the minimum size.
    editor.getConstrainer()->setBoundsForComponent (&editor, {0, 0, 10, 10}, false, false, false, false);
    EXPECT_EQ (editor.getWidth(), 1040);
    EXPECT_EQ (editor.getHeight(), 680);

    // renderEditorSnapshot clamps a requested size into the same limits, including a negative
    // width.
    const auto tiny = renderEditorSnapshot (processor, -5, 3, 0);
    EXPECT_EQ (tiny.getWidth(), 1040);
    EXPECT_EQ (tiny.getHeight(), 680);
    const auto huge = renderEditorSnapshot (processor, 100000, 5000, 0);
    EXPECT_EQ (huge.getWidth(), 1760);
    EXPECT_EQ (huge.getHeight(), 800);
}

TEST (EditorLifecycleTest, CreatingAndDestroyingRepeatedly)
{
    OstrelDelayAudioProcessor processor;
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (i);
        // As a host opens it: the processor knows its one active editor until it goes.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto* ostrel = dynamic_cast<OstrelDelayAudioProcessorEditor*> (editor.get());
        ASSERT_NE (ostrel, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        // i % 8 visits all eight lines across the twelve rounds.
        ostrel->selectLine (i % 8);
        ostrel->timerCallback();
        EXPECT_EQ (ostrel->getSelectedLine(), i % 8);
        // Every third round flips the secondary globals, and the round 0, 1 and 9 dialog checks
        // leave an editor destroyed with the overlay still open.
        if (i % 3 == 0)
        {
            const bool shown = ostrel->areSecondaryGlobalsShown();
            ostrel->getMoreButton().onClick();
            EXPECT_NE (ostrel->areSecondaryGlobalsShown(), shown);
        }
        if (i % 4 == 1)
        {
            ostrel->getConfirmationOverlay().show ("T", "M", "OK", [] (bool) {});
            EXPECT_TRUE (ostrel->getConfirmationOverlay().isVisible());
        }
        editor.reset();
        // Destroying the editor must clear the processor's active editor, or the next
        // createEditorIfNeeded would find a stale one.
        EXPECT_EQ (processor.getActiveEditor(), nullptr);
    }
}

TEST (EditorLifecycleTest, CreatingAndDestroyingWhileAudioRuns)
{
    OstrelDelayAudioProcessor processor;
    AudioThread audio (processor);
    for (int i = 0; i < 10; ++i)
    {
        auto editor = std::make_unique<OstrelDelayAudioProcessorEditor> (processor);
        editor->selectLine (7 - (i % 8));
        // sendNotificationSync pushes the value through the attachment before returning, so the
        // parameter can be read on the next line.
        editor->getLineControl (0).slider.setValue (100.0 + i * 10.0, juce::sendNotificationSync);
        // The slider reached the selected line's parameter through its attachment.
        const auto timeId =
            OstrelDelayParameters::lineParameterId (7 - (i % 8), OstrelDelayParameters::lineTime);
        // The raw parameter value is in plain units, so it compares directly with 100 + 10i.
        EXPECT_NEAR (processor.getParameterTree().getRawParameterValue (timeId)->load(),
                     100.0f + (float)i * 10.0f, 0.01f);
        editor->timerCallback();
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        // Painting into an off-screen image exercises every paint routine while the audio thread
        // is running.
        editor->paintEntireComponent (g, false);
        editor.reset();
    }
    // The audio thread kept going: it is neither stuck nor dead after the editors went.
    const int processed = audio.blocksProcessed();
    // Polls for up to 10 seconds for 20 more blocks, so a slow machine passes while a stuck or
    // finished thread still fails.
    const auto until = juce::Time::getMillisecondCounter() + 10000;
    while (audio.blocksProcessed() < processed + 20 && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep (1);
    EXPECT_GE (audio.blocksProcessed(), processed + 20);
}

TEST (EditorTimerTest, PresetBoxFollowsTheCurrentProgram)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.getPresetBox().getNumItems(), 128);
    // Combo box IDs here are the program index plus 1, so program 0 is ID 1.
    EXPECT_EQ (editor.getPresetBox().getSelectedId(), processor.getCurrentProgramIndex() + 1);
    EXPECT_TRUE (editor.getPresetBox().getItemText (0).startsWith ("001  "));
    EXPECT_TRUE (editor.getPresetBox().getItemText (127).startsWith ("128  "));

    // Loading slot 5 must show as ID 6 and selected slot 5 only after the timer refresh.
    ASSERT_TRUE (processor.loadPresetSlot (5));
    editor.timerCallback();
    EXPECT_EQ (editor.getPresetBox().getSelectedId(), 6);
    EXPECT_EQ (editor.getSelectedPresetSlot(), 5);
    EXPECT_EQ (editor.getSaveButton().getButtonText(), "Save As...");
}

TEST (EditorTimerTest, ModifiedBadgeAndPresetColourFollowTheSound)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    editor.timerCallback();
    EXPECT_FALSE (editor.getModifiedBadge().isVisible());
    EXPECT_EQ (editor.getPresetBox().findColour (juce::ComboBox::textColourId), textColour);

    const float time = processor.getParameterTree().getRawParameterValue ("line1Time")->load();
    // Moving line1Time 17 plain units away from the loaded value makes the sound differ from the
    // preset.
    setPlain (processor, "line1Time", time + 17.0f);
    editor.timerCallback();
    EXPECT_TRUE (editor.getModifiedBadge().isVisible());
    EXPECT_EQ (editor.getPresetBox().findColour (juce::ComboBox::textColourId), fieldWarmColour);

    // Reloading the current slot restores the preset's values, so the badge and the colour must
    // clear.
    ASSERT_TRUE (processor.loadPresetSlot (processor.getCurrentProgramIndex()));
    editor.timerCallback();
    EXPECT_FALSE (editor.getModifiedBadge().isVisible());
    EXPECT_EQ (editor.getPresetBox().findColour (juce::ComboBox::textColourId), textColour);
}

TEST (EditorTimerTest, DirectMidiSwitchChangedElsewhereReachesTheToggle)
{
    OstrelDelayAudioProcessor processor;
    OstrelDelayAudioProcessorEditor editor (processor);
    setPlain (processor, "directMidiEnabled", 1.0f);
    // The channel is set on the processor, not through the editor, and ID 6 shows channel 5 plus
    // 1.
    processor.setMidiPcChannel (5);
    editor.timerCallback();
    EXPECT_TRUE (editor.getMidiActivityToggle().getToggleState());
    EXPECT_EQ (editor.getMidiChannelBox().getSelectedId(), 6);
    EXPECT_TRUE (editor.getMidiChannelBox().isEnabled());

    setPlain (processor, "directMidiEnabled", 0.0f);
    editor.timerCallback();
    EXPECT_FALSE (editor.getMidiActivityToggle().getToggleState());
    EXPECT_FALSE (editor.getMidiChannelBox().isEnabled());
    // When switched off, the toggle text falls back to a fixed placeholder.
    EXPECT_EQ (editor.getMidiActivityToggle().getButtonText(), "PC#--- | Ch. --");
}

TEST (EditorLifecycleTest, DegenerateSizesStillPaintAndLayoutRecoversAfterThem)
{
    // Collects bounds in child order; both editors build their children in the same order, so the
    // two lists pair up.
    const auto childBounds = [] (OstrelDelayAudioProcessorEditor& e)
    {
        std::vector<juce::Rectangle<int>> bounds;
        for (auto* child : e.getChildren())
            bounds.push_back (child->getBounds());
        return bounds;
    };
    OstrelDelayAudioProcessor processor;
    // The reference editor gets the same expanded and shown states at 1120 x 720, never having
    // passed through a degenerate size.
    OstrelDelayAudioProcessorEditor reference (processor);
    reference.setSecondaryGlobalsShown (true);
    reference.setDirectMidiSectionExpanded (true);
    reference.setSize (1120, 720);

    OstrelDelayAudioProcessorEditor editor (processor);
    editor.setSecondaryGlobalsShown (true);
    editor.setDirectMidiSectionExpanded (true);
    // Set directly, past the host's limits, as a layout pass could see them. Component sizes
    // cannot go below zero (the framework clamps them); the layout's own rectangles are
    // checked in ProductionLayoutTest. Here every size must paint without fault.
    for (auto [w, h] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {60, 40}, {300, 200}, {700, 300}, {4000, 90}})
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h));
        editor.setSize (w, h);
        // Only sizes with both sides positive are painted, into an image of exactly that size.
        if (w > 0 && h > 0)
        {
            juce::Image image (juce::Image::RGB, w, h, true);
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        }
    }
    // Nothing of a degenerate pass sticks: back at a real size the layout is the one a
    // fresh editor gets.
    editor.setSize (1120, 720);
    // Equal lists mean no degenerate size left a lasting mark on any child's bounds.
    EXPECT_EQ (childBounds (editor), childBounds (reference));
}
