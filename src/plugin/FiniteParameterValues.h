#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>

// The last finite plain value of every parameter, in host order. A host, an automation
// lane or a damaged project can hand a parameter NaN; the engine, the signature and the
// written state then use the value the parameter had before (its default before it had
// one), and the first finite value brings the parameter back.
//
// Listens to every parameter, so it hears each change on the thread that makes it (the
// audio thread included): the callback only converts and stores an atomic.
template <size_t numParameters> class FiniteParameterValues : private juce::AudioProcessorParameter::Listener
{
  public:
    FiniteParameterValues() = default;
    ~FiniteParameterValues() override { detach(); }

    // Parameters in host order; their indices must be 0..numParameters-1.
    void attach (const juce::Array<juce::AudioProcessorParameter*>& hostOrder)
    {
        detach();
        for (size_t i = 0; i < numParameters && (int)i < hostOrder.size(); ++i)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (hostOrder[(int)i]);
            parameters[i] = parameter;
            if (parameter == nullptr)
                continue;
            const auto defaultPlain = parameter->convertFrom0to1 (parameter->getDefaultValue());
            lastFinite[i].store (std::isfinite (defaultPlain) ? defaultPlain : 0.0f);
            remember (i, parameter->getValue());
            parameter->addListener (this);
        }
    }

    void detach()
    {
        for (auto*& parameter : parameters)
        {
            if (parameter != nullptr)
                parameter->removeListener (this);
            parameter = nullptr;
        }
    }

    float lastFiniteValue (size_t index) const noexcept
    {
        return index < numParameters ? lastFinite[index].load (std::memory_order_relaxed) : 0.0f;
    }

    // The plain value behind a raw handle, or the last finite one when the handle holds
    // NaN or infinity; `fallback` when there is no handle.
    float read (size_t index, const std::atomic<float>* handle, float fallback) const noexcept
    {
        if (handle == nullptr)
            return fallback;
        const float value = handle->load (std::memory_order_relaxed);
        return std::isfinite (value) ? value : lastFiniteValue (index);
    }

  private:
    void remember (size_t index, float normalised) noexcept
    {
        if (!std::isfinite (normalised))
            return;
        // The same conversion the parameter tree uses for its raw value.
        const float plain = parameters[index]->convertFrom0to1 (normalised);
        if (std::isfinite (plain))
            lastFinite[index].store (plain, std::memory_order_relaxed);
    }

    void parameterValueChanged (int parameterIndex, float) override
    {
        // The stored value, not the one sent: the parameter may have snapped it.
        if (parameterIndex >= 0 && (size_t)parameterIndex < numParameters)
            if (auto* parameter = parameters[(size_t)parameterIndex])
                remember ((size_t)parameterIndex, parameter->getValue());
    }

    void parameterGestureChanged (int, bool) override {}

    std::array<juce::RangedAudioParameter*, numParameters> parameters{};
    std::array<std::atomic<float>, numParameters> lastFinite{};

    static_assert (std::atomic<float>::is_always_lock_free);
};
