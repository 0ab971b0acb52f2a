// Tempo through Time Scale: the inverse of the time curve, scaling a design tempo to a
// song's tempo, note values and the tap counter. Expectations come from the curve's
// formula written out here, not from the code under test.

#include "dsp/TempoMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace OstrelTempo;

// The time curve as written: 25 % gives 0.5, 100 % gives 1, 400 % gives 2.5.
double curve (double percent)
{
    return percent <= 100.0 ? 0.5 + 0.5 * std::pow ((percent - 25.0) / 75.0, 1.35)
                            : 1.0 + 1.5 * std::pow ((percent - 100.0) / 300.0, 1.35);
}

float stepValue (long step)
{
    return (float)(25.0 + (double)step * 0.01);
}

constexpr long lastStep = 37500; // (400 - 25) / 0.01
} // namespace

TEST (TimeCurve, FactorFollowsTheCurveFormula)
{
    for (const double percent : {25.0, 30.0, 62.5, 99.0, 100.0, 101.0, 198.52, 250.0, 399.99, 400.0})
        EXPECT_NEAR (timeFactorOf ((float)percent), curve (percent), 1.0e-6) << percent;
}

TEST (TimeCurve, InverseRoundTripsEveryStepOfTheRange)
{
    long mismatches = 0;
    for (long step = 0; step <= lastStep; ++step)
    {
        const float percent = stepValue (step);
        if (timeScaleForFactor (timeFactorOf (percent)) != percent)
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (TimeCurve, InverseGivesTheNearestStepAndClampsBeyondTheEnds)
{
    for (const double factor : {0.5, 0.6123, 0.75, 0.999, 1.0, 1.0001, 4.0 / 3.0, 1.5, 2.0, 2.4999, 2.5})
    {
        const float percent = timeScaleForFactor (factor);
        const double error = std::abs (curve (percent) - factor);
        SCOPED_TRACE (factor);
        // No neighbouring step comes closer to the factor asked for.
        if (percent > 25.0f)
        {
            EXPECT_LE (error, std::abs (curve (percent - 0.01) - factor) + 5.0e-7);
        }
        if (percent < 400.0f)
        {
            EXPECT_LE (error, std::abs (curve (percent + 0.01) - factor) + 5.0e-7);
        }
    }
    EXPECT_EQ (timeScaleForFactor (0.1), 25.0f);
    EXPECT_EQ (timeScaleForFactor (7.0), 400.0f);
    EXPECT_EQ (timeScaleForFactor (std::numeric_limits<double>::quiet_NaN()), 100.0f);
}

TEST (ScaleToTempo, TableOfDesignAndTargetTempos)
{
    struct Case
    {
        double design, target;
    };
    const Case cases[] = {{120, 120}, {120, 90}, {120, 97},  {120, 60}, {120, 240}, {120, 48},
                          {160, 120}, {160, 97}, {100, 133}, {60, 30},  {240, 96},  {75, 140}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.design) + " -> " + std::to_string (c.target));
        const auto scaling = scaleToTempo (c.design, c.target);
        ASSERT_TRUE (scaling.reachable);
        const double ratio = c.design / c.target;
        // The factor actually heard is the stepped value's, within half a step of the ratio.
        EXPECT_NEAR (scaling.factor, curve (scaling.timeScalePercent), 1.0e-6);
        const double halfStepSlope =
            0.5 *
            std::max (std::abs (curve (scaling.timeScalePercent + 0.01) - curve (scaling.timeScalePercent)),
                      std::abs (curve (scaling.timeScalePercent) - curve (scaling.timeScalePercent - 0.01)));
        EXPECT_LE (std::abs (scaling.factor - ratio), halfStepSlope + 1.0e-6);
        // On the parameter's step.
        EXPECT_NEAR (scaling.timeScalePercent * 100.0, std::round (scaling.timeScalePercent * 100.0), 1.0e-2);
    }

    EXPECT_EQ (scaleToTempo (120, 120).timeScalePercent, 100.0f);
    EXPECT_EQ (scaleToTempo (120, 240).timeScalePercent, 25.0f);
    EXPECT_EQ (scaleToTempo (120, 48).timeScalePercent, 400.0f);
}

TEST (ScaleToTempo, RefusesBeyondTheCurveAndNamesTheNearestTempo)
{
    struct Case
    {
        double design, target, nearest;
    };
    // Too slow a song needs more than 2.5 times the delay; too fast less than half of it.
    const Case cases[] = {{120, 47.9, 48}, {120, 20, 48}, {120, 240.5, 240}, {120, 500, 240},
                          {60, 150, 120},  {240, 90, 96}, {160, 40, 64}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.design) + " -> " + std::to_string (c.target));
        const auto scaling = scaleToTempo (c.design, c.target);
        EXPECT_FALSE (scaling.reachable);
        EXPECT_NEAR (scaling.nearestTempoBpm, c.nearest, 1.0e-9);
        // The named tempo is itself reachable.
        EXPECT_TRUE (scaleToTempo (c.design, scaling.nearestTempoBpm).reachable);
    }

    for (const double bad :
         {0.0, -90.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        EXPECT_FALSE (scaleToTempo (120, bad).reachable);
        EXPECT_FALSE (scaleToTempo (bad, 120).reachable);
        EXPECT_EQ (scaleToTempo (120, bad).nearestTempoBpm, 0.0);
    }
}

TEST (NoteValues, ParsesValidDottedTripletAndCompoundValues)
{
    struct Case
    {
        const char* text;
        double msAt120;
    };
    // At 120 BPM a quarter note lasts 500 ms.
    const Case cases[] = {{"1/4", 500.0},         {"1/8", 250.0},   {"1/16", 125.0},  {"1/1", 2000.0},
                          {"1/2", 1000.0},        {"1/8.", 375.0},  {"1/4.", 750.0},  {"1/8t", 500.0 / 3.0},
                          {"1/4T", 1000.0 / 3.0}, {"3/16", 375.0},  {"3/8", 750.0},   {"5/16", 625.0},
                          {"2/4", 1000.0},        {"3/16.", 562.5}, {" 1/4 ", 500.0}, {"1/32", 62.5},
                          {"1/128", 15.625},      {"64/64", 2000.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto ms = noteValueMs (c.text, 120.0);
        ASSERT_TRUE (ms.has_value());
        EXPECT_NEAR (*ms, c.msAt120, 1.0e-9);
        // Half the tempo, twice the length.
        EXPECT_NEAR (*noteValueMs (c.text, 60.0), 2.0 * c.msAt120, 1.0e-9);
    }
}

TEST (NoteValues, RejectsTextThatIsNoNoteValue)
{
    for (const char* text : {"",      " ",     "1/",    "/4",  "1/3", "1/6",   "0/4",   "1/0",  "1/4x",
                             "1/4..", "1/4t.", "abc",   "500", "1.5", "-1/4",  "1/-4",  "1//4", "1/256",
                             "65/4",  "1/4 t", "1 / 4", "t",   ".",   "1/4/8", "1e2/4", "0x1/4"})
    {
        EXPECT_FALSE (parseNoteValue (text).has_value()) << '"' << text << '"';
        EXPECT_FALSE (noteValueMs (text, 120.0).has_value()) << '"' << text << '"';
    }
    for (const double bad : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE (noteValueMs ("1/4", bad).has_value());
}

TEST (NoteValues, LineTimeMakesTheHeardDelayTheNoteUnderTimeScale)
{
    struct Case
    {
        double delayMs;
        float timeScale;
    };
    const Case cases[] = {{500.0, 100.0f},  {500.0, 25.0f},  {500.0, 400.0f},
                          {375.0, 198.52f}, {666.67, 62.5f}, {1000.0, 150.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.timeScale);
        const float time = lineTimeForDelay (c.delayMs, c.timeScale);
        // What the engine plays: the line Time times the Time Scale factor.
        EXPECT_NEAR (time * curve (c.timeScale), c.delayMs, 1.0e-3);
    }
    // Held within the Time parameter's 1 to 2000 ms.
    EXPECT_EQ (lineTimeForDelay (5000.0, 100.0f), 2000.0f);
    EXPECT_EQ (lineTimeForDelay (3000.0, 25.0f), 2000.0f);
    EXPECT_EQ (lineTimeForDelay (0.5, 100.0f), 1.0f);
    EXPECT_EQ (lineTimeForDelay (1.5, 400.0f), 1.0f);
}

TEST (TapTempo, SteadyJitteredAndMissedTaps)
{
    struct Case
    {
        const char* name;
        std::vector<double> taps;
        double expectedBpm, tolerance;
    };
    const Case cases[] = {
        {"steady 120", {0.0, 0.5, 1.0, 1.5}, 120.0, 1.0e-9},
        {"steady 97",
         {10.0, 10.0 + 60.0 / 97, 10.0 + 120.0 / 97, 10.0 + 180.0 / 97, 10.0 + 240.0 / 97},
         97.0,
         1.0e-9},
        {"jittered 120", {0.0, 0.51, 1.0, 1.49, 2.0, 2.52, 3.0, 3.48, 4.0}, 120.0, 1.0e-6},
        // One tap missed: a single double-length interval does not move the median.
        {"missed tap", {0.0, 0.5, 1.0, 2.0, 2.5, 3.0}, 120.0, 1.0e-9},
        // Only the last eight intervals count: the count follows a change of tempo.
        {"tempo change",
         {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.4, 4.8, 5.2, 5.6, 6.0, 6.4, 6.8, 7.2, 7.6},
         150.0,
         1.0e-6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TapTempo tapper;
        for (const double t : c.taps)
            tapper.tap (t);
        ASSERT_TRUE (tapper.bpm().has_value());
        EXPECT_NEAR (*tapper.bpm(), c.expectedBpm, c.tolerance);
    }
}

TEST (TapTempo, NeedsFourTapsAndStartsAgainAfterTwoSecondsOfSilence)
{
    TapTempo tapper;
    EXPECT_FALSE (tapper.bpm().has_value());
    for (const double t : {0.0, 0.5, 1.0})
        tapper.tap (t);
    EXPECT_EQ (tapper.tapCount(), 3);
    EXPECT_FALSE (tapper.bpm().has_value());
    tapper.tap (1.5);
    ASSERT_TRUE (tapper.bpm().has_value());
    EXPECT_NEAR (*tapper.bpm(), 120.0, 1.0e-9);

    // Two seconds exactly still counts; more is a pause.
    EXPECT_FALSE (tapper.hasLapsed (3.5));
    EXPECT_TRUE (tapper.hasLapsed (3.51));

    tapper.tap (6.0);
    EXPECT_EQ (tapper.tapCount(), 1);
    EXPECT_FALSE (tapper.bpm().has_value());
    for (const double t : {6.4, 6.8, 7.2})
        tapper.tap (t);
    ASSERT_TRUE (tapper.bpm().has_value());
    EXPECT_NEAR (*tapper.bpm(), 150.0, 1.0e-6);

    // A clock that runs backwards starts again as well.
    tapper.tap (1.0);
    EXPECT_EQ (tapper.tapCount(), 1);

    tapper.reset();
    EXPECT_EQ (tapper.tapCount(), 0);
    EXPECT_FALSE (tapper.bpm().has_value());
}
