#pragma once

#include <QString>

namespace velmora {

// Time formats for a number of seconds, shared by the controller and the
// exports.
namespace Clock {
// Whole seconds, rounded down: "m:ss" below an hour, else "h:mm:ss". A
// negative or non-finite time reads as 0:00.
QString string(double seconds);
// For accessibility: "2 minutes 5" above 59 whole seconds, else "7 seconds".
// The unit stays plural for every count, as listeners expect the same shape.
QString spoken(double seconds);
// A duration rounded to whole minutes, halves away from zero and at least 1:
// "42 min".
QString minutes(double seconds);
} // namespace Clock

} // namespace velmora
