/*
 * Checks how seconds become hours, minutes and seconds, with cases set just below and on the
 * points where a field rolls over.
 */
#include "look/TimeText.h"

#include <gtest/gtest.h>

TEST (SecondsToTimeString, FieldsAreFlooredAndPaddedToTwoDigits)
{
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        { 0.0, "00:00:00" },      { 59.99, "00:00:59" },    { 60.0, "00:01:00" },
        { 3599.999, "00:59:59" }, { 3725.4, "01:02:05" },   { 86399.0, "23:59:59" },
        { 360000.0, "100:00:00" },
    };
    // 3725.4 is one hour, two minutes and 5.4 seconds, giving 01:02:05. At 360000 the hours widen
    // to 100 instead of wrapping after a day.
    for (const auto& c : cases)
        EXPECT_EQ (secondsToTimeString (c.seconds), c.text) << c.seconds;
}
