// JUCE's LV2 wrapper applies a program preset by calling setCurrentProgram from the
// host's thread while run() is not called; the program must be in place when that call
// returns, whereas other formats keep the request for the message thread.

#include "plugin/PluginProcessor.h"
#include "support/ProcessorHelpers.h"

#include <gtest/gtest.h>

using namespace TestHelpers;

namespace
{
std::unique_ptr<OstrelDelayAudioProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    // As the format wrappers do it: the next processor made on this thread believes it
    // runs inside that wrapper.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<OstrelDelayAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}
} // namespace

TEST (Lv2Program, AProgramSetFromTheHostThreadIsLoadedBeforeTheCallReturns)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    ASSERT_EQ (p->wrapperType, juce::AudioProcessor::wrapperType_LV2);
    p->prepareToPlay (48000.0, 256);

    const auto before = p->calculateCurrentSoundSignature();
    int programAfterCall = -1;
    std::thread hostThread (
        [&]
        {
            p->setCurrentProgram (43);
            programAfterCall = p->getCurrentProgram();
        });
    hostThread.join();

    EXPECT_EQ (programAfterCall, 43);
    EXPECT_NE (p->calculateCurrentSoundSignature(), before);
    EXPECT_FALSE (p->isSoundModified());
}

TEST (Lv2Program, OtherWrappersStillServeTheRequestLater)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_VST3);
    ASSERT_EQ (p->wrapperType, juce::AudioProcessor::wrapperType_VST3);
    p->prepareToPlay (48000.0, 256);

    int programAfterCall = -1;
    std::thread hostThread (
        [&]
        {
            p->setCurrentProgram (43);
            programAfterCall = p->getCurrentProgram();
        });
    hostThread.join();
    EXPECT_EQ (programAfterCall, 0);

    // The message thread's timer serves it.
    for (int i = 0; i < 200 && p->getCurrentProgram() != 43; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (p->getCurrentProgram(), 43);
}
